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

#include <cerrno>

#include <memory>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace KIV::Tool {

namespace {

// Parts of a rejected line listed before the rest is cut.
constexpr std::size_t kPartsShown = 5;

std::string quoted(std::string_view text) {
  return "'" + shownText(text) + "'";
}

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

// Sections in the order they first appear, their keys likewise, each with its last value; found
// through hash tables, so that the listing costs no more than the reading.
class Contents {
public:
  void store(std::string_view section, std::string_view key, std::string_view value) {
    const auto [s, newSection] =
        m_sectionIndex.try_emplace(std::string(section), m_sections.size());
    if (newSection) m_sections.push_back({std::string(section), {}, {}});
    Section& entry = m_sections[s->second];
    const auto [k, newKey] = entry.keyIndex.try_emplace(std::string(key), entry.keys.size());
    if (newKey) {
      entry.keys.emplace_back(std::string(key), std::string(value));
    } else {
      entry.keys[k->second].second = std::string(value);
    }
  }

  std::string listing() const {
    std::string text;
    for (const Section& section : m_sections) {
      text +=
          "[" + shownText(section.name) + "]" + (section.name.empty() ? " (global)" : "") + "\n";
      for (const auto& [key, value] : section.keys)
        text += "  " + shownText(key) + " = " + shownText(value) + "\n";
    }
    return text;
  }

private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::unordered_map<std::string, std::size_t> keyIndex;
  };

  std::vector<Section> m_sections;
  std::unordered_map<std::string, std::size_t> m_sectionIndex;
};

bool rereads(const std::string& text) {
  std::istringstream in(text);
  const detail::ConfigurationFile config(in);
  int dynamic = 0;
  return config.getValue("", "dynamic_configuration", dynamic) && dynamic == 1;
}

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
  Contents contents;
  std::string rejection;
  const bool accepted =
      detail::readConfigurationLines(text, [&](const detail::ConfigurationLine& line) {
        if (line.kind == detail::ConfigurationLine::Kind::kKeyValue)
          contents.store(line.section, line.key(), line.value());
        if (line.kind == detail::ConfigurationLine::Kind::kRejected) {
          rejection = options.file + ":" + std::to_string(line.number) +
                      ": the file is rejected: " + whyRejected(line) + "\n  " +
                      shownText(line.text);
        }
        progress.advance(static_cast<std::uint64_t>(line.text.data() - text.data()));
      });
  if (!accepted) {
    writeMessage(rejection);
    return kExitNotFound;
  }
  writeText(name + ": accepted\n" + contents.listing() +
            "read again before every lookup: " + (rereads(text) ? "yes" : "no") + "\n");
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
