#include "commands.h"

#include "input.h"
#include "numbers.h"
#include "output.h"
#include "platform/platform.h"
#include "progress.h"

#include <kiv/search_algorithms.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace KIV::Tool {

namespace {

enum class Report { kFirst, kAll, kCount, kNames, kQuiet };

struct FindOptions {
  std::string pattern;
  std::vector<std::string> patterns;  // -e, in the order given
  std::vector<std::string> files;
  bool hex = false;
  bool all = false;
  bool count = false;
  bool names = false;
  bool quiet = false;
  bool recursive = false;
};

// Returns -1 for anything but a hex digit, which bytesFromHex relies on to reject bad pairs.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "48 65 6c 6c 6f" or "48656c6c6f": pairs of hex digits, blanks between bytes allowed.
std::string bytesFromHex(const std::string& text) {
  // Blanks are skipped only between pairs: "4 8" fails at character 1, and "48 6" at character 4
  // for want of a second digit. Empty text gives no bytes.
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const int high = hexDigit(text[i]);
    const int low = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
    if (high < 0 || low < 0) {
      throw UsageError("--hex: '" + text + "' is not a sequence of hex byte pairs (at character " +
                       std::to_string(i + 1) + ")");
    }
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

// One pattern's scanner and where its next occurrence may begin: occurrences of one pattern do
// not overlap, as grep -o reports them.
struct Needle {
  SearchAlgorithms::Scanner scanner;
  std::size_t length;
  std::uint64_t resume = 0;
};

// The occurrences of every pattern in one input, in ascending order of offset (an offset where
// several patterns begin counted once), handed to take until it returns false. The input is read
// in chunks into one window that keeps the last bytes of the one before, one byte fewer than the
// longest pattern: an occurrence across chunks is found whole. Occurrences that begin so late in
// the window that a longer pattern could still begin before them wait for the next window.
class Occurrences {
public:
  explicit Occurrences(const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) {
      m_needles.push_back({SearchAlgorithms::Scanner(pattern), pattern.size()});
      m_longest = std::max(m_longest, pattern.size());
    }
    // Reads go to a page boundary, which the kernel copies to several times faster; the bytes
    // kept from the window before stand just ahead of it.
    m_headroom = (m_longest + kPageSize - 1) / kPageSize * kPageSize;
    m_reads = pageAlignedBuffer(m_storage, m_headroom + kChunkSize) + m_headroom;
  }

  template <class Take>
  void scan(InputFile& input, Progress& progress, Take&& take) {
    for (Needle& needle : m_needles) needle.resume = 0;
    std::uint64_t base = 0;
    std::size_t kept = 0;
    for (bool last = false; !last;) {
      m_window = m_reads - kept;
      const std::size_t read = input.read(m_reads, kChunkSize);
      last = read < kChunkSize;
      const std::size_t size = kept + read;
      const std::size_t hold = m_longest > 0 ? m_longest - 1 : 0;
      const std::size_t settled = last ? size : size > hold ? size - hold : 0;
      const std::uint64_t frontier = base + (last ? size + 1 : settled);
      if (!report(base, size, frontier, take)) return;
      progress.advance(base + size);
      kept = size - settled;
      std::memmove(m_reads - kept, m_window + settled, kept);
      base += settled;
    }
  }

private:
  // Hands on, in order, the occurrences that begin before frontier; false when take stopped.
  template <class Take>
  bool report(std::uint64_t base, std::size_t size, std::uint64_t frontier, Take& take) {
    m_found.clear();
    for (Needle& needle : m_needles) collect(needle, base, size, frontier);
    if (m_needles.size() > 1) {
      std::sort(m_found.begin(), m_found.end());
      m_found.erase(std::unique(m_found.begin(), m_found.end()), m_found.end());
    }
    for (const std::uint64_t offset : m_found) {
      if (!take(offset)) return false;
    }
    return true;
  }

  void collect(Needle& needle, std::uint64_t base, std::size_t size, std::uint64_t frontier) {
    // The empty pattern is found once, at the start.
    if (needle.length == 0) {
      if (base == 0 && needle.resume == 0) m_found.push_back(0);
      needle.resume = 1;
      return;
    }
    while (needle.resume < frontier && needle.resume < base + size) {
      const auto from = static_cast<std::size_t>(needle.resume > base ? needle.resume - base : 0);
      std::size_t position = 0;
      if (!needle.scanner.search(m_window + from, size - from, position)) break;
      const std::uint64_t offset = base + from + position;
      if (offset >= frontier) break;
      m_found.push_back(offset);
      needle.resume = offset + needle.length;
    }
  }

  std::vector<Needle> m_needles;
  std::size_t m_longest = 0;
  std::vector<char> m_storage;
  std::size_t m_headroom = 0;
  char* m_reads = nullptr;
  char* m_window = nullptr;
  std::vector<std::uint64_t> m_found;
};

Report reportOf(const FindOptions& options) {
  if (options.quiet) return Report::kQuiet;
  if (options.names) return Report::kNames;
  if (options.count) return Report::kCount;
  return options.all ? Report::kAll : Report::kFirst;
}

// Whether the input holds an occurrence; what it prints as the options ask.
bool searchOne(Occurrences& occurrences, InputFile& input, Report report, Progress& progress) {
  progress.phase(input.name(), input.size());
  std::uint64_t count = 0;
  std::string text;
  const std::string prefix = input.name() + ":";
  occurrences.scan(input, progress, [&](std::uint64_t offset) {
    ++count;
    if (report == Report::kFirst || report == Report::kAll) {
      text += prefix;
      appendNumber(text, static_cast<long long>(offset));
      text += '\n';
      // Written in pieces: a file of many occurrences needs no memory for all of them.
      if (text.size() >= kChunkSize) {
        writeText(text);
        text.clear();
      }
    }
    return report == Report::kAll || report == Report::kCount;
  });
  if (report == Report::kCount) text = prefix + std::to_string(count) + "\n";
  if (report == Report::kNames && count > 0) text = input.name() + "\n";
  writeText(text);
  return count > 0;
}

// The files to search: as named, standard input when none is, and with -r a folder's files in
// the order of their names, its folders too.
std::vector<std::string> inputsOf(const FindOptions& options) {
  std::vector<std::string> named = options.files;
  if (named.empty()) named.emplace_back(options.recursive ? "." : "-");
  if (!options.recursive) return named;
  std::vector<std::string> inputs;
  for (const std::string& name : named) {
    if (name != "-" && Platform::fileKind(name) == Platform::FileKind::kDirectory) {
      for (std::string& file : Platform::filesUnder(name)) inputs.push_back(std::move(file));
    } else {
      inputs.push_back(name);
    }
  }
  return inputs;
}

std::vector<std::string> patternsOf(FindOptions& options, bool patternGiven) {
  std::vector<std::string> patterns = options.patterns;
  // With -e, the first operand is a file.
  if (!patterns.empty() && patternGiven) {
    options.files.insert(options.files.begin(), options.pattern);
  } else if (patterns.empty()) {
    patterns.push_back(options.pattern);
  }
  if (options.hex) {
    for (std::string& pattern : patterns) pattern = bytesFromHex(pattern);
  }
  return patterns;
}

// Exit statuses as grep's: 0 when any file holds a pattern, 1 when none does, 2 on trouble
// (unless -q found one: it stops at the first occurrence and says yes).
int find(FindOptions& options, bool patternGiven) {
  if (!patternGiven && options.patterns.empty()) throw UsageError("PATTERN is required");
  const std::vector<std::string> patterns = patternsOf(options, patternGiven);
  const Report report = reportOf(options);
  Occurrences occurrences(patterns);
  bool found = false;
  bool trouble = false;
  Progress progress("kiv find");
  for (const std::string& name : inputsOf(options)) {
    try {
      InputFile input(name);
      found = searchOne(occurrences, input, report, progress) || found;
      if (found && report == Report::kQuiet) return kExitSuccess;
    } catch (const InputFailure& e) {
      if (report != Report::kQuiet) writeMessage(e.what());
      trouble = true;
    }
  }
  return trouble ? kExitTrouble : found ? kExitSuccess : kExitNotFound;
}

}  // namespace

std::vector<Command> addFindCommand(CLI::App& tool) {
  auto options = std::make_shared<FindOptions>();
  CLI::App* app = tool.add_subcommand(
      "find", "Print FILE:OFFSET of the first occurrence of byte patterns in each file");
  CLI::Option* pattern = app->add_option("PATTERN", options->pattern,
                                         "The bytes to find, as given (or as hex with --hex)");
  app->add_option("FILE", options->files,
                  "Files to search, \"-\" for standard input (the default; with -r the working "
                  "folder)");
  app->add_option("-e,--regexp", options->patterns,
                  "A pattern to find, for several patterns or one that begins with \"-\"; every "
                  "operand is then a file")
      ->allow_extra_args(false)
      ->type_name("PATTERN");
  app->add_flag("--hex", options->hex, "Patterns are hex byte pairs, e.g. \"00 ff 7f\"");
  app->add_flag("-o,--all", options->all, "Print every occurrence, one FILE:OFFSET line each");
  app->add_flag("-c,--count", options->count, "Print FILE:COUNT, the number of occurrences");
  app->add_flag("-l,--files-with-matches", options->names,
                "Print the names of the files that hold a pattern");
  app->add_flag("-q,--quiet", options->quiet,
                "Print nothing; exit 0 at the first occurrence in any file");
  app->add_flag("-r,--recursive", options->recursive,
                "Search the files in folders named, and in their folders");
  app->footer(
      "Each file is read in chunks of 256 KiB into one buffer, so memory stays small for any "
      "size;\n"
      "an occurrence across chunk boundaries is found. Occurrences of one pattern do not "
      "overlap,\n"
      "as grep -o reports them; the empty pattern is found once, at offset 0.\n"
      "Exit status, as grep's: 0 when a file holds a pattern, 1 when none does, 2 on errors.");
  auto patternGiven = std::make_shared<bool>(false);
  return {{app,
           [options, pattern, patternGiven] {
             return find(*options, *patternGiven || pattern->count() > 0);
           },
           [options, pattern, patternGiven](std::vector<std::string> operands) {
             // The first operand after "--" is the pattern when none came before it.
             if (pattern->count() == 0 && options->patterns.empty() && !operands.empty()) {
               options->pattern = operands.front();
               operands.erase(operands.begin());
               *patternGiven = true;
             }
             options->files.insert(options->files.end(), operands.begin(), operands.end());
           }}};
}

}  // namespace KIV::Tool
