// `kiv config check`: the library's own configuration reader decides; this command explains. It
// reads the file through the reader's line-level interface under src/config/ (not installed),
// the one the reader itself reads through, so what it lists is what the library stores.
#include "config_commands.h"

#include "output.h"
#include "platform/platform.h"
#include "progress.h"
#include "shown_text.h"

#include <config/configuration_bytes.h>
#include <config/configuration_file.h>
#include <config/configuration_lines.h>
#include <config/hash_index.h>

#include <cerrno>

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>

namespace KIV::Tool {

namespace {

// Parts of a rejected line listed before the rest is cut.
constexpr std::size_t kPartsShown = 5;

std::string quoted(std::string_view text) {
  return "'" + shownText(text) + "'";
}

// Expects a rejected line and picks the explanation by its number of tokens: none means no key,
// one means no value, more means too many parts. Tokens a, b and c give "splits into 3 parts ('a',
// 'b', 'c')"; with seven, five are listed and an ellipsis follows, but the count still says 7.
std::string whyRejected(const detail::ConfigurationLine& line) {
  const std::vector<std::string_view>& tokens = line.tokens;
  if (tokens.empty()) {
    return "the line holds \"=\" but gives no key (a \"#\" comment cannot hold \"=\"; begin it "
           "with \";\")";
  }
  if (tokens.size() == 1) return "the key " + quoted(tokens[0]) + " has no value";
  std::string parts;
  for (std::size_t i = 0; i < tokens.size() && i < kPartsShown; ++i)
    parts += (i == 0 ? "" : ", ") + quoted(tokens[i]);
  if (tokens.size() > kPartsShown) parts += ", \xe2\x80\xa6";
  return "the line splits into " + std::to_string(tokens.size()) + " parts (" + parts +
         ") where a key and a value are expected; quote a value that holds blanks or \"=\"";
}

// Sections in the order they first appear, their keys likewise, each with its last value. Names
// and values are kept as 32-bit offsets into the text read, or, where the reader joined a token in
// storage of its own, into a store of copies that lies past the end of the text. A section met for
// the first time keeps its few keys in a run of its own, searched in place; only a section met
// again, or one of many keys, has its keys found through the reader's own hash index. A file of
// millions of sections, each once, then costs about what the library's own reading costs.
class Contents {
public:
  explicit Contents(std::string_view text) : m_text(text) {
    // Neither table can have more rows than the text has lines: room asked for up front is never
    // copied as the tables grow, and costs no memory until it is written.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    m_entries.reserve(lines);
    m_sections.reserve(lines);
  }

  void store(std::string_view section, std::string_view key, std::string_view value) {
    enter(section);
    if (m_fresh) {
      Section& run = m_sections[m_current];
      for (std::uint32_t i = run.first; i < run.first + run.count; ++i) {
        if (bytes(m_entries[i].key) == key) {
          m_entries[i].value = kept(value);
          return;
        }
      }
      if (run.count < kFewKeys) {
        m_entries.push_back({m_current, kept(key), kept(value)});
        ++run.count;
        return;
      }
      index(m_current);
      m_fresh = false;
    }
    const std::uint32_t hash = keyHash(m_current, key);
    const std::uint32_t found = m_keys.find(hash, [&](std::uint32_t entry) {
      return m_entries[entry].section == m_current && bytes(m_entries[entry].key) == key;
    });
    if (found != detail::HashIndex::kNone) {
      m_entries[found].value = kept(value);
      return;
    }
    m_keys.insert(hash, static_cast<std::uint32_t>(m_entries.size()));
    m_entries.push_back({m_current, kept(key), kept(value)});
  }

  // Writes the listing to standard output, a piece at a time.
  void list() const {
    std::string text;
    const auto listSection = [&](std::size_t s, auto&& eachEntry) {
      const std::string_view name = bytes(m_sections[s].name);
      text += '[';
      appendShownText(text, name);
      text += name.empty() ? "] (global)\n" : "]\n";
      eachEntry([&](const Entry& entry) {
        text += "  ";
        appendShownText(text, bytes(entry.key));
        text += " = ";
        appendShownText(text, bytes(entry.value));
        text += '\n';
      });
      if (text.size() >= kPiece) {
        writeText(text);
        text.clear();
      }
    };
    if (inSectionOrder()) {
      std::size_t at = 0;
      for (std::size_t s = 0; s < m_sections.size(); ++s) {
        listSection(s, [&](auto&& show) {
          for (; at < m_entries.size() && m_entries[at].section == s; ++at) show(m_entries[at]);
        });
      }
    } else {
      // The entries of each section together, in the order they came: a counting sort.
      std::vector<std::uint32_t> start(m_sections.size() + 1, 0);
      for (const Entry& entry : m_entries) ++start[entry.section + 1];
      for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
      std::vector<std::uint32_t> order(m_entries.size());
      std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
      for (std::uint32_t i = 0; i < m_entries.size(); ++i) order[next[m_entries[i].section]++] = i;
      for (std::size_t s = 0; s < m_sections.size(); ++s) {
        listSection(s, [&](auto&& show) {
          for (std::uint32_t i = start[s]; i < start[s + 1]; ++i) show(m_entries[order[i]]);
        });
      }
    }
    writeText(text);
  }

private:
  static constexpr std::uint32_t kFewKeys = 16;
  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  // Offsets into the text and past it into the copies, of which there are never more bytes than
  // the text holds, fit in 32 bits.
  static_assert(2 * detail::kMaxConfigurationBytes <= UINT32_MAX);

  // Bytes kept: at an offset into the text, or at one past its end into m_copies.
  struct Kept {
    std::uint32_t at;
    std::uint32_t size;
  };

  struct Entry {
    std::uint32_t section;
    Kept key;
    Kept value;
  };

  // first and count: the run of entries a section had when it was met first.
  struct Section {
    Kept name;
    std::uint32_t first = 0;
    std::uint32_t count : 31;
    std::uint32_t indexed : 1;
  };

  static std::uint32_t keyHash(std::uint32_t section, std::string_view key) {
    return detail::hashBytes(key) ^ (section * 0x9E3779B9u);
  }

  // Whether every section's entries already lie together, in the order of the sections: true
  // unless a section was met again after another one.
  bool inSectionOrder() const {
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
      if (m_entries[i].section < m_entries[i - 1].section) return false;
    }
    return true;
  }

  // Makes the section the current one, a new one when it was not met before.
  void enter(std::string_view section) {
    if (!m_sections.empty() && bytes(m_sections[m_current].name) == section) return;
    const std::uint32_t hash = detail::hashBytes(section);
    const std::uint32_t found = m_sectionIndex.find(
        hash, [&](std::uint32_t entry) { return bytes(m_sections[entry].name) == section; });
    if (found != detail::HashIndex::kNone) {
      m_current = found;
      m_fresh = false;
      index(found);
      return;
    }
    m_current = static_cast<std::uint32_t>(m_sections.size());
    m_fresh = true;
    m_sectionIndex.insert(hash, m_current);
    m_sections.push_back({kept(section), static_cast<std::uint32_t>(m_entries.size()), 0, 0});
  }

  // Puts the keys of the section's first run into the hash index, once.
  void index(std::uint32_t section) {
    Section& run = m_sections[section];
    if (run.indexed != 0) return;
    run.indexed = 1;
    for (std::uint32_t i = run.first; i < run.first + run.count; ++i)
      m_keys.insert(keyHash(section, bytes(m_entries[i].key)), i);
  }

  // The bytes kept where they outlive the reading: where they lie in the text, or copied.
  Kept kept(std::string_view token) {
    const auto size = static_cast<std::uint32_t>(token.size());
    if (token.data() >= m_text.data() &&
        token.data() + token.size() <= m_text.data() + m_text.size())
      return {static_cast<std::uint32_t>(token.data() - m_text.data()), size};
    const auto at = static_cast<std::uint32_t>(m_text.size() + m_copies.size());
    m_copies.append(token);
    return {at, size};
  }

  std::string_view bytes(Kept kept) const {
    if (kept.at < m_text.size()) return m_text.substr(kept.at, kept.size);
    return std::string_view(m_copies).substr(kept.at - m_text.size(), kept.size);
  }

  std::string_view m_text;
  std::vector<Entry> m_entries;
  detail::HashIndex m_keys;
  std::vector<Section> m_sections;
  detail::HashIndex m_sectionIndex;
  std::uint32_t m_current = 0;
  bool m_fresh = false;
  std::string m_copies;
};

// Whether the library reads the file again before every lookup: the last line that sets
// dynamic_configuration in the unnamed section decides, read by the library's own reader.
bool rereads(const std::string& line) {
  std::istringstream in(line);
  const detail::ConfigurationFile config(in);
  int dynamic = 0;
  return config.getValue("", "dynamic_configuration", dynamic) && dynamic == 1;
}

// Lines between two reports of progress.
constexpr std::size_t kLinesPerReport = std::size_t{1} << 16;

struct CheckOptions {
  std::string file;
};

// Why the library's reading of the file failed: what it is instead of a regular file, its size,
// or the system's reason for the failed read.
std::string whyUnreadable(const std::string& file, int readError) {
  Platform::FileKind kind = Platform::FileKind::kMissing;
  std::FILE* opened = Platform::openRegularFile(file, kind);
  if (kind == Platform::FileKind::kDirectory) return "is a directory";
  if (kind == Platform::FileKind::kOther) return "is not a regular file";
  if (opened == nullptr) return "cannot be read: " + Platform::errorText(errno);
  const std::uint64_t size = Platform::regularFileSize(opened);
  std::fclose(opened);
  if (size > detail::kMaxConfigurationBytes || readError == 0)
    return "is longer than " + std::to_string(detail::kMaxConfigurationBytes >> 20) +
           " MiB, the most the library reads";
  return "cannot be read: " + Platform::errorText(readError);
}

// The bytes the library reads from its configuration file of that name, read by the library's
// own function: a regular file only, opened without waiting for a writer, no more than its bound
// while reading whatever size the file claims. Throws InputFailure with the reason it reads none.
std::string readAsTheLibraryDoes(const std::string& file) {
  std::string bytes;
  errno = 0;
  if (detail::readConfigurationBytes(file, bytes)) return bytes;
  throw InputFailure(escapedText(file) + ": " + whyUnreadable(file, errno));
}

int check(const CheckOptions& options) {
  const std::string text = readAsTheLibraryDoes(options.file);
  Progress progress("kiv config check");
  const std::string name = escapedText(options.file);
  if (text.rfind("\xef\xbb\xbf", 0) == 0) {
    writeMessage(options.file +
                 ":1: warning: the file begins with a byte-order mark, which is read as part of "
                 "the first line");
  }
  progress.phase("checking " + name, text.size());
  Contents contents(text);
  std::string rejection;
  std::string dynamicLine;
  const bool accepted =
      detail::readConfigurationLines(text, [&](const detail::ConfigurationLine& line) {
        if (line.kind == detail::ConfigurationLine::Kind::kKeyValue) {
          contents.store(line.section, line.key(), line.value());
          if (line.section.empty() && line.key() == "dynamic_configuration")
            dynamicLine = line.text;
        }
        if (line.kind == detail::ConfigurationLine::Kind::kRejected) {
          rejection = options.file + ":" + std::to_string(line.number) +
                      ": the file is rejected: " + whyRejected(line) + "\n  " +
                      shownText(line.text);
        }
        if (line.number % kLinesPerReport == 0)
          progress.advance(static_cast<std::uint64_t>(line.text.data() - text.data()));
      });
  if (!accepted) {
    writeMessage(rejection);
    return kExitNotFound;
  }
  writeText(name + ": accepted\n");
  contents.list();
  writeText(std::string("read again before every lookup: ") +
            (rereads(dynamicLine) ? "yes" : "no") + "\n");
  return kExitSuccess;
}

}  // namespace

std::string whyIgnored(const std::string& file) {
  std::string text;
  try {
    text = readAsTheLibraryDoes(file);
  } catch (const InputFailure& e) {
    // The message names the file first; here it stands beside the name already.
    const std::string message = e.what();
    const std::string name = escapedText(file);
    return message.rfind(name + ": ", 0) == 0 ? message.substr(name.size() + 2) : message;
  }
  std::size_t rejected = 0;
  detail::readConfigurationLines(text, [&](const detail::ConfigurationLine& line) {
    if (line.kind == detail::ConfigurationLine::Kind::kRejected) rejected = line.number;
  });
  if (rejected == 0) return std::string();
  return "the library rejects line " + std::to_string(rejected) + "; kiv config check " +
         escapedText(file) + " says why";
}

Command addConfigCheck(CLI::App& config) {
  // The parser fills in options->file long after this function has returned, and check reads it
  // later still. The copy held by the returned lambda keeps the options alive, so the Command must
  // be kept until parsing is over.
  auto options = std::make_shared<CheckOptions>();
  CLI::App* app =
      config.add_subcommand("check",
                            "Read a configuration file as the library does and print its sections, "
                            "keys and values, or the line that makes the library reject it");
  app->add_option("FILE", options->file, "The configuration file (what ZEP_KIV_CONFIG would name)")
      ->required();
  app->footer(
      "Control bytes in names and values are shown escaped (\\0, \\x1b), and anything longer "
      "than 80\n"
      "bytes is cut with \"\xe2\x80\xa6\".\n"
      "Exit status: 0 when the library accepts the file, 1 when it rejects it, 2 when it cannot be "
      "read.");
  return {app, [options] {
            return check(*options);
          }};
}

}  // namespace KIV::Tool
