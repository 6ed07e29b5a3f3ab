#include "point_file.h"

#include "command_line.h"
#include "input.h"
#include "numbers.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace KIV::Tool {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The white-space separated fields of one line, up to a comment.
class Fields {
public:
  Fields(const char* begin, const char* end) : m_next(begin), m_end(end) {}

  // False when the line has no further field.
  bool next(std::string_view& field) {
    while (m_next != m_end && isBlank(*m_next)) ++m_next;
    if (m_next == m_end || *m_next == '#') return false;
    const char* start = m_next;
    while (m_next != m_end && !isBlank(*m_next) && *m_next != '#') ++m_next;
    field = std::string_view(start, static_cast<std::size_t>(m_next - start));
    return true;
  }

private:
  const char* m_next;
  const char* m_end;
};

// A statement of an OBJ file begins with a keyword; a line of a plain file with a number (a
// malformed one included).
bool isNumber(std::string_view field) {
  double value = 0;
  return parseDouble(field, value) != NumberStatus::Malformed ||
         !std::isalpha(static_cast<unsigned char>(field[0]));
}

class PointParser {
public:
  PointParser(std::string_view text, const std::string& source) : m_text(text), m_set{source, {}} {
    m_set.coords.reserve(text.size() / 12);
  }

  PointSet run() {
    const char* next = m_text.data();
    const char* end = next + m_text.size();
    while (next != end) {
      const char* lineEnd =
          static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
      if (lineEnd == nullptr) lineEnd = end;
      ++m_line;
      parseLine(Fields(next, lineEnd));
      next = lineEnd == end ? end : lineEnd + 1;
    }
    return std::move(m_set);
  }

private:
  enum class Kind { Unknown, Plain, Obj };

  void parseLine(Fields fields) {
    std::string_view first;
    if (!fields.next(first)) return;
    if (m_kind == Kind::Unknown) m_kind = isNumber(first) ? Kind::Plain : Kind::Obj;
    if (m_kind == Kind::Plain) {
      parsePlainLine(first, fields);
    } else if (first == "v") {
      parseObjVertex(fields);
    } else if (isNumber(first)) {
      fail("expected an OBJ statement, found '" + std::string(first) + "'");
    }
  }

  void parsePlainLine(std::string_view first, Fields& fields) {
    addCoordinate(first);
    int found = 1;
    for (std::string_view field; fields.next(field); ++found) {
      if (found < 3) addCoordinate(field);
    }
    if (found != 3) fail("expected 3 coordinates, found " + std::to_string(found));
    checkCount();
  }

  void parseObjVertex(Fields& fields) {
    int found = 0;
    for (std::string_view field; found < 3 && fields.next(field); ++found) addCoordinate(field);
    if (found != 3) fail("a vertex needs 3 coordinates, found " + std::to_string(found));
    checkCount();
  }

  void addCoordinate(std::string_view field) {
    double value = 0;
    const NumberStatus status = parseDouble(field, value);
    if (status == NumberStatus::OutOfRange)
      fail("number out of range '" + std::string(field) + "'");
    if (status == NumberStatus::Malformed) fail("malformed number '" + std::string(field) + "'");
    if (status == NumberStatus::NotFinite) fail("not a finite number '" + std::string(field) + "'");
    m_set.coords.push_back(value);
  }

  // The algorithms index coordinates with int.
  void checkCount() {
    if (m_set.coords.size() > static_cast<std::size_t>(INT_MAX / 3) * 3) {
      fail("more than " + std::to_string(INT_MAX / 3) + " points");
    }
  }

  [[noreturn]] void fail(const std::string& why) const {
    throw Failure(m_set.source + ":" + std::to_string(m_line) + ": " + why);
  }

  std::string_view m_text;
  PointSet m_set;
  Kind m_kind = Kind::Unknown;
  long long m_line = 0;
};

}  // namespace

PointSet parsePoints(std::string_view text, const std::string& source) {
  return PointParser(text, source).run();
}

PointSet readPointFile(const std::string& name) {
  InputFile input(name);
  const std::string text = input.readAll();
  return parsePoints(text, input.name());
}

std::string formatPoints(const std::vector<double>& coords) {
  std::string text;
  for (std::size_t i = 0; i < coords.size(); ++i) {
    appendNumber(text, coords[i]);
    text += i % 3 == 2 ? '\n' : ' ';
  }
  return text;
}

}  // namespace KIV::Tool
