#include "commands.h"

#include "input.h"
#include "output.h"
#include "progress.h"

#include <kiv/search_algorithms.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>

namespace KIV::Tool {

namespace {

struct FindOptions {
  std::string pattern;
  std::vector<std::string> files;
  bool hex = false;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "48 65 6c 6c 6f" or "48656c6c6f": pairs of hex digits, blanks between bytes allowed.
std::string bytesFromHex(const std::string& text) {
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

// The stream position of the pattern's first occurrence in the input, if there is one.
std::optional<std::size_t> firstOccurrence(SearchAlgorithms::IncrementalScanner& scanner,
                                           InputFile& input, Progress& progress) {
  progress.phase(input.name(), input.size());
  scanner.reset();
  std::uint64_t consumed = 0;
  std::string_view chunk;
  // One search even of an empty input, where an empty pattern is found.
  do {
    chunk = input.nextChunk();
    std::size_t position = 0;
    if (scanner.search(chunk.data(), chunk.size(), position)) return position;
    consumed += chunk.size();
    progress.advance(consumed);
  } while (chunk.size() == kChunkSize);
  return std::nullopt;
}

int find(const FindOptions& options) {
  const std::string pattern = options.hex ? bytesFromHex(options.pattern) : options.pattern;
  SearchAlgorithms::IncrementalScanner scanner(pattern.data(), pattern.size());
  bool allFound = true;
  bool trouble = false;
  Progress progress("kiv find");
  for (const std::string& name :
       options.files.empty() ? std::vector<std::string>{"-"} : options.files) {
    try {
      InputFile input(name);
      const std::optional<std::size_t> position = firstOccurrence(scanner, input, progress);
      if (position) {
        writeText(input.name() + ":" + std::to_string(*position) + "\n");
      } else {
        allFound = false;
      }
    } catch (const InputFailure& e) {
      writeMessage(e.what());
      trouble = true;
    }
  }
  return trouble ? kExitTrouble : allFound ? kExitSuccess : kExitNotFound;
}

}  // namespace

std::vector<Command> addFindCommand(CLI::App& tool) {
  auto options = std::make_shared<FindOptions>();
  CLI::App* app = tool.add_subcommand(
      "find", "Print FILE:OFFSET of the first occurrence of a byte pattern in each file");
  app->add_option("PATTERN", options->pattern, "The bytes to find, as given (or as hex with --hex)")
      ->required();
  app->add_option("FILE", options->files,
                  "Files to search, \"-\" for standard input (the default)");
  app->add_flag("--hex", options->hex, "PATTERN is hex byte pairs, e.g. \"00 ff 7f\"");
  app->footer(
      "Each file is read in chunks of 256 KiB into one buffer, so memory stays small for any "
      "size;\n"
      "an occurrence across chunk boundaries is found.\n"
      "Exit status: 0 when every file holds the pattern, 1 when one does not, 2 on errors.");
  return {{app, [options] {
             return find(*options);
           }}};
}

}  // namespace KIV::Tool
