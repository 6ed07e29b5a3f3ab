#include "config/configuration_lines.h"

#include "config/tokenizer.h"

#include <string>

namespace KIV::detail {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view withoutComment(std::string_view line) {
  return line.substr(0, line.find(';'));
}

std::string_view trimmed(std::string_view text) {
  const std::size_t last = text.find_last_not_of(kBlanks);
  if (last == std::string_view::npos) return {};
  return text.substr(0, last + 1).substr(text.find_first_not_of(kBlanks));
}

// The name of a section line: without all its leading "[" and trailing "]", nothing else trimmed.
std::string_view sectionName(std::string_view line) {
  const std::size_t begin = line.find_first_not_of('[');
  const std::size_t last = line.find_last_not_of(']');
  if (begin == std::string_view::npos || last == std::string_view::npos || last < begin) return {};
  return line.substr(begin, last - begin + 1);
}

// Sorts out one line; section is the current section, updated by a section line.
void classify(std::string_view& section, std::string& storage, ConfigurationLine& line) {
  static const Tokenizer tokenizer("= ", "\"'", "#;");
  line.tokens.clear();
  const std::string_view body = trimmed(withoutComment(line.text));
  if (body.empty()) {
    line.kind = ConfigurationLine::Kind::kIgnored;
  } else if (body.front() == '[') {
    line.kind = ConfigurationLine::Kind::kSection;
    section = sectionName(body);
  } else if (body.find('=') != std::string_view::npos) {
    tokenizer.split(body, storage, line.tokens);
    line.kind = line.tokens.size() == 2 ? ConfigurationLine::Kind::kKeyValue
                                        : ConfigurationLine::Kind::kRejected;
  } else {
    line.kind = ConfigurationLine::Kind::kIgnored;
  }
  line.section = section;
}

}  // namespace

bool readConfigurationLines(std::string_view text,
                            const std::function<void(const ConfigurationLine&)>& visit) {
  ConfigurationLine line;
  std::string storage;
  std::string_view section;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t feed = text.find('\n', position);
    const bool ended = feed != std::string_view::npos;
    line.text = text.substr(position, ended ? feed - position : std::string_view::npos);
    // A carriage return with no line feed after it, at the very end, stays: text mode keeps it.
    if (ended && !line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
    position = ended ? feed + 1 : text.size();
    ++line.number;
    classify(section, storage, line);
    visit(line);
    if (line.kind == ConfigurationLine::Kind::kRejected) return false;
  }
  return true;
}

}  // namespace KIV::detail
