// `kiv config check`: the library's own configuration reader decides; this command explains. It
// uses the reader and tokenizer under src/config/, which are not installed.
#include "config_commands.h"

#include "input.h"

#include <config/configuration_file.h>
#include <config/tokenizer.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <utility>

namespace KIV::Tool {

namespace {

// The lines as the reader sees them: split at line feeds, a carriage return before one dropped.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A line without its comment and the blanks and tabs around the rest.
std::string significant(const std::string& line) {
  return detail::trimLeft(detail::trimRight(line.substr(0, line.find(';')), " \t"), " \t");
}

std::vector<std::string> keyValueTokens(const std::string& line) {
  std::vector<std::string> tokens;
  detail::tokenize(line, tokens, "= ", "\"'", "#;");
  return tokens;
}

// Whether the reader accepts the line. No line's verdict depends on the lines around it.
bool isAccepted(const std::string& line) {
  std::istringstream text(line + "\n");
  return detail::ConfigurationFile(text).isValid();
}

std::string whyRejected(const std::string& line) {
  const std::vector<std::string> tokens = keyValueTokens(significant(line));
  if (tokens.empty()) {
    return "the line holds \"=\" but gives no key (a \"#\" comment cannot hold \"=\"; begin it "
           "with \";\")";
  }
  if (tokens.size() == 1) return "the key '" + tokens[0] + "' has no value";
  std::string parts;
  for (const std::string& token : tokens) parts += (parts.empty() ? "'" : ", '") + token + "'";
  return "the line splits into " + std::to_string(tokens.size()) + " parts (" + parts +
         ") where a key and a value are expected; quote a value that holds blanks or \"=\"";
}

// Sections in the order they first appear, their keys likewise, each with its last value.
using Section = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

void store(std::vector<Section>& sections, const std::string& section, const std::string& key,
           const std::string& value) {
  auto s = std::find_if(sections.begin(), sections.end(),
                        [&](const Section& x) { return x.first == section; });
  if (s == sections.end()) s = sections.insert(sections.end(), Section{section, {}});
  auto k = std::find_if(s->second.begin(), s->second.end(),
                        [&](const auto& x) { return x.first == key; });
  if (k == s->second.end()) {
    s->second.emplace_back(key, value);
  } else {
    k->second = value;
  }
}

std::vector<Section> contents(const std::vector<std::string>& lines) {
  std::vector<Section> sections;
  std::string section;
  for (const std::string& raw : lines) {
    const std::string line = significant(raw);
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = detail::trimRight(detail::trimLeft(line, "["), "]");
    } else if (line.find('=') != std::string::npos) {
      const std::vector<std::string> tokens = keyValueTokens(line);
      store(sections, section, tokens[0], tokens[1]);
    }
  }
  return sections;
}

void printContents(const std::string& name, const std::vector<Section>& sections,
                   const detail::ConfigurationFile& config) {
  std::printf("%s: accepted\n", name.c_str());
  for (const auto& [section, keys] : sections) {
    std::printf("[%s]%s\n", section.c_str(), section.empty() ? " (global)" : "");
    for (const auto& [key, value] : keys) std::printf("  %s = %s\n", key.c_str(), value.c_str());
  }
  int dynamic = 0;
  const bool rereads = config.getValue("", "dynamic_configuration", dynamic) && dynamic == 1;
  std::printf("read again before every lookup: %s\n", rereads ? "yes" : "no");
}

struct CheckOptions {
  std::string file;
};

int check(const CheckOptions& options) {
  const std::string text = InputFile(options.file).readAll();
  const detail::ConfigurationFile config(options.file);
  const std::vector<std::string> lines = linesOf(text);
  if (text.rfind("\xef\xbb\xbf", 0) == 0) {
    std::fprintf(stderr,
                 "%s:1: warning: the file begins with a byte-order mark, which is read as part of "
                 "the first line\n",
                 options.file.c_str());
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!isAccepted(lines[i])) {
      std::fprintf(stderr, "%s:%zu: the file is rejected: %s\n  %s\n", options.file.c_str(), i + 1,
                   whyRejected(lines[i]).c_str(), lines[i].c_str());
      return ExitNotFound;
    }
  }
  if (!config.isValid()) throw Failure(options.file + ": the library cannot read the file");
  printContents(options.file, contents(lines), config);
  return ExitSuccess;
}

}  // namespace

Command addConfigCheck(CLI::App& config) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* app =
      config.add_subcommand("check",
                            "Read a configuration file as the library does and print its sections, "
                            "keys and values, or the line that makes the library reject it");
  app->add_option("FILE", options->file, "The configuration file (what ZEP_KIV_CONFIG would name)")
      ->required();
  app->footer(
      "Exit status: 0 when the library accepts the file, 1 when it rejects it, 2 when it cannot be "
      "read.");
  return {app, [options] {
            return check(*options);
          }};
}

}  // namespace KIV::Tool
