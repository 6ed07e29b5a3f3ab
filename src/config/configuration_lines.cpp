/*
 * Cuts configuration text, arriving in pieces of any size, into lines and classifies each as
 * ignored, section, key-value or rejected. read() completes lines at line feeds and carries an
 * unfinished tail into the next piece; finish() must follow the last piece to take a final line
 * that has no line feed. Both go through take(), which shows the line to the visitor along with
 * the section in force. A rejected line still reaches the visitor, then stops further reading.
 */
#include "config/configuration_lines.h"

#include "config/tokenizer.h"

#include <string>

namespace KIV::detail {

namespace {

bool isBlank(char byte) {
  return byte == ' ' || byte == '\t';
}

// Quotes are not looked at, so a ";" inside a quoted value cuts the line too.
std::string_view withoutComment(std::string_view line) {
  return line.substr(0, line.find(';'));
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The name of a section line: without all its leading "[" and trailing "]", nothing else trimmed.
std::string_view sectionName(std::string_view line) {
  // "[[A]]" gives "A" and "[ A ]" gives " A "; for "[]" begin is 1 and last is 0, hence the empty
  // name.
  const std::size_t begin = line.find_first_not_of('[');
  const std::size_t last = line.find_last_not_of(']');
  if (begin == std::string_view::npos || last == std::string_view::npos || last < begin) return {};
  return line.substr(begin, last - begin + 1);
}

}  // namespace

void ConfigurationLineReader::take() {
  static const Tokenizer tokenizer("= ", "\"'", "#;");
  ConfigurationLine& line = m_line;
  ++line.number;
  line.tokens.clear();
  const std::string_view body = trimmed(withoutComment(line.text));
  if (body.empty()) {
    line.kind = ConfigurationLine::Kind::kIgnored;
  } else if (body.front() == '[') {
    line.kind = ConfigurationLine::Kind::kSection;
    m_section.assign(sectionName(body));
  } else if (body.find('=') != std::string_view::npos) {
    tokenizer.split(body, m_tokens, line.tokens);
    line.kind = line.tokens.size() == 2 ? ConfigurationLine::Kind::kKeyValue
                                        : ConfigurationLine::Kind::kRejected;
  } else {
    line.kind = ConfigurationLine::Kind::kIgnored;
  }
  // Set anew for each line, since assigning m_section may move the bytes this view points to.
  line.section = m_section;
  m_visit(line);
  m_rejected = line.kind == ConfigurationLine::Kind::kRejected;
}

bool ConfigurationLineReader::read(std::string_view piece) {
  while (!m_rejected && !piece.empty()) {
    const std::size_t feed = piece.find('\n');
    if (feed == std::string_view::npos) {
      // With "a = 1\nb =" the tail "b =" waits here until a later piece brings its line feed.
      m_carried.append(piece);
      break;
    }
    std::string_view text = piece.substr(0, feed);
    piece.remove_prefix(feed + 1);
    if (!m_carried.empty()) {
      m_carried.append(text);
      text = m_carried;
    }
    // A carriage return with no line feed after it, at the very end, stays: text mode keeps it.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    m_line.text = text;
    take();
    // Cleared only after take(), because the line's text may be a view of these bytes.
    m_carried.clear();
  }
  return !m_rejected;
}

bool ConfigurationLineReader::finish() {
  if (!m_rejected && !m_carried.empty()) {
    m_line.text = m_carried;
    take();
    m_carried.clear();
  }
  return !m_rejected;
}

bool readConfigurationLines(std::string_view text, const ConfigurationLineVisitor& visit) {
  ConfigurationLineReader reader(visit);
  return reader.read(text) && reader.finish();
}

}  // namespace KIV::detail
