/*
 * Turns the text of a point file into a flat array of x, y, z doubles, and such an array back into
 * text. readPointFile loads the bytes and hands them to parsePoints, which runs a PointParser over
 * them line by line. The parser splits each line with Fields, settles on the plain or the OBJ form
 * at the first statement, and appends the numbers to its PointSet. Errors leave as a Failure that
 * carries the source name and the current line number, so the line counter has to be right before
 * a line is parsed.
 */
#include "point_file.h"

#include "failure.h"
#include "input.h"
#include "numbers.h"
#include "progress.h"
#include "shown_text.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace KIV::Tool {

namespace {

// A line feed is not listed: run() ends each line before it.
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
    // The position stays on the "#", so a further call is false again. A "#" also ends a field it
    // touches: "3#x" gives "3".
    if (m_next == m_end || *m_next == '#') return false;
    const char* start = m_next;
    while (m_next != m_end && !isBlank(*m_next) && *m_next != '#') ++m_next;
    // The view points into the parsed text and lasts only as long as that text.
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
  // A malformed field counts as a number unless it begins with a letter, so "-x" makes a file
  // plain and "vt" does not. Fields are never empty, so field[0] exists.
  return parseDouble(field, value) != NumberStatus::kMalformed ||
         !std::isalpha(static_cast<unsigned char>(field[0]));
}

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Lines between two reports of progress.
constexpr long long kLinesPerReport = 1 << 16;

class PointParser {
public:
  PointParser(std::string_view text, const std::string& source, Progress* progress)
      : m_text(text), m_set{source, {}}, m_progress(progress) {
    // A guess of 12 bytes of text per coordinate, to spare regrowth: 1200 bytes reserve room for
    // 100. A wrong guess does not change the result.
    m_set.coords.reserve(text.size() / 12);
  }

  PointSet run() {
    const char* begin = m_text.data();
    const char* end = begin + m_text.size();
    // substr stops at the end of the text, so a text shorter than the mark simply compares
    // unequal.
    const char* next = m_text.substr(0, kByteOrderMark.size()) == kByteOrderMark
                           ? begin + kByteOrderMark.size()
                           : begin;
    while (next != end) {
      const char* lineEnd =
          static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
      if (lineEnd == nullptr) lineEnd = end;
      ++m_line;
      parseLine(Fields(next, lineEnd));
      if (m_progress != nullptr && m_line % kLinesPerReport == 0)
        m_progress->advance(static_cast<std::uint64_t>(lineEnd - begin));
      // After a final line feed next equals end, so it adds no empty line to the count.
      next = lineEnd == end ? end : lineEnd + 1;
    }
    // Text with no point in it is no point file (plain words would otherwise read as no points).
    if (m_set.coords.empty() && m_firstOther > 0) {
      // fail() reports m_line, which by now is the last line, so it is set back to the statement
      // quoted. An empty file has no such statement and gives an empty set.
      m_line = m_firstOther;
      fail("no point line in the file, and this is none: '" + m_firstOtherText + "'");
    }
    // The set is moved out, so a parser serves for one run.
    return std::move(m_set);
  }

private:
  enum class Kind { kUnknown, kPlain, kObj };

  void parseLine(Fields fields) {
    std::string_view first;
    if (!fields.next(first)) return;
    if (m_kind == Kind::kUnknown) m_kind = isNumber(first) ? Kind::kPlain : Kind::kObj;
    if (m_kind == Kind::kPlain) {
      parsePlainLine(first, fields);
    } else if (first == "v") {
      parseObjVertex(fields);
    } else if (isNumber(first)) {
      fail("expected an OBJ statement, found '" + shownText(first) + "'");
    } else if (m_firstOther == 0) {
      m_firstOther = m_line;
      m_firstOtherText = shownText(first);
    }
  }

  void parsePlainLine(std::string_view first, Fields& fields) {
    addCoordinate(first);
    int found = 1;
    for (std::string_view field; fields.next(field); ++found) {
      // Values past the third are counted but not parsed, so that the message can say how many
      // there are: "1 2 3 4 5" gives "found 5".
      if (found < 3) addCoordinate(field);
    }
    if (found != 3) fail("expected 3 coordinates, found " + std::to_string(found));
    checkCount();
  }

  void parseObjVertex(Fields& fields) {
    int found = 0;
    // The count is tested before next(), so a fourth value is left unread, even one that is no
    // number.
    for (std::string_view field; found < 3 && fields.next(field); ++found) addCoordinate(field);
    if (found != 3) fail("a vertex needs 3 coordinates, found " + std::to_string(found));
    checkCount();
  }

  void addCoordinate(std::string_view field) {
    double value = 0;
    const NumberStatus status = parseDouble(field, value);
    if (status == NumberStatus::kOutOfRange) fail("number out of range '" + shownText(field) + "'");
    if (status == NumberStatus::kMalformed) fail("malformed number '" + shownText(field) + "'");
    if (status == NumberStatus::kNotFinite) fail("not a finite number '" + shownText(field) + "'");
    m_set.coords.push_back(value);
  }

  // The algorithms index coordinates with int.
  void checkCount() {
    // With a 32-bit int this lets 715827882 points pass, or 2147483646 coordinates, which also
    // keeps the cast in PointSet::count() in range.
    if (m_set.coords.size() > static_cast<std::size_t>(INT_MAX / 3) * 3) {
      fail("more than " + std::to_string(INT_MAX / 3) + " points");
    }
  }

  [[noreturn]] void fail(const std::string& why) const {
    throw Failure(m_set.source + ":" + std::to_string(m_line) + ": " + why);
  }

  std::string_view m_text;
  PointSet m_set;
  Progress* m_progress;
  Kind m_kind = Kind::kUnknown;
  long long m_line = 0;
  // The first statement that is not a vertex, and its keyword.
  long long m_firstOther = 0;
  std::string m_firstOtherText;
};

}  // namespace

PointSet parsePoints(std::string_view text, const std::string& source, Progress* progress) {
  return PointParser(text, source, progress).run();
}

PointSet readPointFile(const std::string& name, Progress& progress) {
  InputFile input(name);
  progress.phase("reading " + input.name(), input.size());
  const std::string text = input.readAll(&progress);
  progress.phase("parsing " + input.name(), text.size());
  return parsePoints(text, input.name(), &progress);
}

std::string formatPoints(const double* coords, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    appendNumber(text, coords[i]);
    // Coordinates 2, 5, 8 and so on end a line; an n that is no multiple of 3 would leave the last
    // line open.
    text += i % 3 == 2 ? '\n' : ' ';
  }
  return text;
}

}  // namespace KIV::Tool
