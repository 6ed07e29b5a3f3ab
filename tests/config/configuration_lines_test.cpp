/*
 * Feeds configuration text to the line reader and compares the lines its visitor receives, in
 * order, with lists written out by hand. linesOf passes a whole text in one call and copies what
 * was visited, so it can be compared once the reading is over. The last test hands the text over
 * in pieces instead and expects the same list.
 */
#include "config/configuration_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KIV::detail::ConfigurationLine;
using Kind = ConfigurationLine::Kind;

namespace {

// One line as the visitor saw it, copied out of the views.
struct Seen {
  std::size_t number;
  Kind kind;
  std::string text;
  std::string section;
  std::vector<std::string> tokens;

  bool operator==(const Seen& other) const {
    return number == other.number && kind == other.kind && text == other.text &&
           section == other.section && tokens == other.tokens;
  }
};

std::ostream& operator<<(std::ostream& out, const Seen& line) {
  out << line.number << " kind " << static_cast<int>(line.kind) << " [" << line.section << "] '"
      << line.text << "'";
  for (const std::string& token : line.tokens) out << " <" << token << ">";
  return out;
}

std::vector<Seen> linesOf(const std::string& text, bool& accepted) {
  std::vector<Seen> seen;
  accepted = KIV::detail::readConfigurationLines(text, [&](const ConfigurationLine& line) {
    seen.push_back({line.number, line.kind, std::string(line.text), std::string(line.section),
                    std::vector<std::string>(line.tokens.begin(), line.tokens.end())});
  });
  return seen;
}

}  // namespace

TEST(ConfigurationLines, EveryLineWithItsNumberKindSectionAndTokens) {
  // A section line already carries its own name, which ends at the first closing bracket and keeps
  // its blanks: "[ Algorithms ]]" gives " Algorithms ". The name stays in force until "[]" sets it
  // back to empty.
  const std::string text =
      "; set-up\n"
      "debug = 0\r\n"
      "\n"
      "free text\n"
      "[ Algorithms ]]\n"
      "dir = 'my logs' ; where\n"
      "# remark\n"
      "[]\n"
      "last=1\r";
  bool accepted = false;
  const std::vector<Seen> seen = linesOf(text, accepted);
  EXPECT_TRUE(accepted);
  const std::vector<Seen> expected{
      {1, Kind::kIgnored, "; set-up", "", {}},
      {2, Kind::kKeyValue, "debug = 0", "", {"debug", "0"}},
      {3, Kind::kIgnored, "", "", {}},
      {4, Kind::kIgnored, "free text", "", {}},
      {5, Kind::kSection, "[ Algorithms ]]", " Algorithms ", {}},
      {6, Kind::kKeyValue, "dir = 'my logs' ; where", " Algorithms ", {"dir", "my logs"}},
      {7, Kind::kIgnored, "# remark", " Algorithms ", {}},
      {8, Kind::kSection, "[]", "", {}},
      // At the very end, with no line feed after it, a carriage return stays in the line.
      {9, Kind::kKeyValue, "last=1\r", "", {"last", "1\r"}},
  };
  EXPECT_EQ(seen, expected);
}

TEST(ConfigurationLines, TheFirstRejectedLineEndsTheReading) {
  struct Case {
    const char* line;
    std::vector<std::string> tokens;
  };
  // Each line has an equals sign but does not give exactly two tokens. Even "# debug = 1" is
  // rejected, with no tokens, while "# remark" in the test above is ignored.
  const Case cases[] = {
      {"debug =", {"debug"}},
      {"debug = 1 2", {"debug", "1", "2"}},
      {"# debug = 1", {}},
      {"debug = ''", {"debug"}},
  };
  for (const Case& c : cases) {
    bool accepted = true;
    const std::vector<Seen> seen =
        linesOf(std::string("[S]\n") + c.line + "\nlater = 2\n", accepted);
    EXPECT_FALSE(accepted) << c.line;
    // The two are the header and the rejected line; "later = 2" must not be visited. A shorter
    // list stops here, before seen[1] is read.
    ASSERT_EQ(seen.size(), 2u) << c.line;
    EXPECT_EQ(seen[1], (Seen{2, Kind::kRejected, c.line, "S", c.tokens}));
  }
}

TEST(ConfigurationLines, LineEndsAsAStreamReaderSeesThem) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A final line feed closes a line without opening another. Just one carriage return goes with
  // the line feed, so "a\r\r\n" leaves "a\r". The zero byte needs an explicit length, as a plain
  // literal would be cut there.
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\nb\r\n", {"a\r", "b"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    bool accepted = false;
    std::vector<std::string> lines;
    for (const Seen& line : linesOf(c.text, accepted)) lines.push_back(line.text);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(lines, c.lines) << '"' << c.text << '"';
  }
}

TEST(ConfigurationLines, TextInPiecesReadsAsTheWholeText) {
  const std::string text = "; head\r\n[Sec tion]\ndebug = 'a b'\r\nk=v\n\n[x]]\nlast = 1\r";
  bool accepted = false;
  const std::vector<Seen> whole = linesOf(text, accepted);
  for (std::size_t piece = 1; piece <= 4; ++piece) {
    // With first at 7 the opening piece ends between the carriage return and the line feed of ";
    // head", and the return must still be dropped.
    for (std::size_t first = 0; first <= text.size(); ++first) {
      std::vector<Seen> seen;
      KIV::detail::ConfigurationLineReader reader([&](const ConfigurationLine& line) {
        seen.push_back({line.number, line.kind, std::string(line.text), std::string(line.section),
                        std::vector<std::string>(line.tokens.begin(), line.tokens.end())});
      });
      reader.read(std::string_view(text).substr(0, first));
      for (std::size_t at = first; at < text.size(); at += piece) {
        reader.read(std::string_view(text).substr(at, piece));
      }
      // The text has no final line feed, so its last line is complete only once finish() says that
      // nothing follows.
      EXPECT_TRUE(reader.finish());
      EXPECT_EQ(seen, whole) << "first piece " << first << ", then " << piece;
    }
  }
}
