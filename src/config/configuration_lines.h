#ifndef KIV_SRC_CONFIG_CONFIGURATION_LINES_H
#define KIV_SRC_CONFIG_CONFIGURATION_LINES_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace KIV::detail {

// What the configuration reader makes of one line. Every view points into the text being read,
// or into the reader's own storage for tokens; all of them are valid only during the call that
// receives the line.
struct ConfigurationLine {
  enum class Kind {
    kIgnored,   // empty once its comment and blanks are gone, free text, or a "#" remark
    kSection,   // a line that begins with "[": section is the name it sets
    kKeyValue,  // tokens holds the key and the value, stored under section
    kRejected,  // holds "=" but does not split into exactly two tokens: the file is rejected
  };

  Kind kind = Kind::kIgnored;
  // 1 for the first line.
  std::size_t number = 0;
  // The line as read: without its line feed and a carriage return before it.
  std::string_view text;
  // The section the line belongs to: "" (the unnamed section) until a section line names one.
  std::string_view section;
  // For kKeyValue and kRejected, the tokens of the line: two for a key-value line; none, one, or
  // three and more for a rejected one. Empty for the other kinds.
  std::vector<std::string_view> tokens;

  std::string_view key() const { return tokens[0]; }
  std::string_view value() const { return tokens[1]; }
};

using ConfigurationLineVisitor = std::function<void(const ConfigurationLine&)>;

// Reads configuration text as the reader reads a file, calling visit with each line in order.
// Lines end at a line feed; the last needs none. The reading stops after the first rejected line,
// where the reader rejects the whole file; returns whether no line was rejected. One pass over
// the text; tokens are kept in storage reused from line to line.
bool readConfigurationLines(std::string_view text, const ConfigurationLineVisitor& visit);

// readConfigurationLines over a text that arrives in pieces: a line may span pieces. The section
// view of a line stays valid until the next section line.
class ConfigurationLineReader {
public:
  explicit ConfigurationLineReader(ConfigurationLineVisitor visit) : m_visit(std::move(visit)) {}

  // Reads the lines that end in piece; false once a line was rejected (the rest is ignored).
  bool read(std::string_view piece);
  // Reads the last line, which needs no line feed; returns whether no line was rejected.
  bool finish();

private:
  // Sorts out the line in m_line.text and hands it on.
  void take();

  ConfigurationLineVisitor m_visit;
  ConfigurationLine m_line;
  std::string m_carried;  // the start of a line that the next piece ends
  std::string m_tokens;   // bytes of tokens joined from several stretches
  std::string m_section;
  bool m_rejected = false;
};

}  // namespace KIV::detail

#endif
