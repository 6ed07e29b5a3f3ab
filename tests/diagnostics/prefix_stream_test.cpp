// The prefixing stream buffer beneath Trace, and the order of the scopes a scope inherits from.
#include "diagnostics/prefix_stream.h"
#include "diagnostics/candidate_scopes.h"

#include <gtest/gtest.h>

#include <istream>
#include <sstream>

namespace {

using KIV::detail::opstream;
using KIV::detail::pbuf;

// Sends the text through a prefixing stream into a string and returns what arrived there; the
// flush comes before the string is read.
std::string written(const std::string& prefix, const std::string& text) {
  std::stringbuf target;
  opstream out(&target, prefix);
  out << text << std::flush;
  EXPECT_TRUE(out.good());
  return target.str();
}

TEST(PrefixStream, PutsThePrefixBeforeEveryLineOnlyOnceItsFirstCharacterArrives) {
  // An empty line still gets its prefix, because its line end is a character that arrives. After a
  // final line end nothing follows, so no prefix is left dangling.
  EXPECT_EQ(written("> ", "a\n\nbc"), "> a\n> \n> bc");
  EXPECT_EQ(written("> ", "a\n"), "> a\n");
  EXPECT_EQ(written("> ", ""), "");
  EXPECT_EQ(written("", "a\nb\n"), "a\nb\n");
}

TEST(PrefixStream, FormattingStartsAfreshWithEachStream) {
  std::stringbuf target;
  {
    // Both streams write to the same target. The hex flag belongs to the first stream object and
    // ends with it, so the second prints 255 in decimal.
    opstream first(&target, "");
    first << std::hex << 255 << '\n';
  }
  opstream second(&target, "");
  second << 255 << '\n';
  EXPECT_EQ(target.str(), "ff\n255\n");
}

// Takes at most a fixed number of characters.
class SmallTarget : public std::streambuf {
public:
  // The put area is exactly the string's storage, which therefore must not be resized. overflow is
  // not overridden, so the base class refuses each character once the room is used up.
  explicit SmallTarget(std::size_t room) : m_text(room, '\0') {
    setp(m_text.data(), m_text.data() + room);
  }
  std::string text() const { return std::string(pbase(), pptr()); }

private:
  std::string m_text;
};

TEST(PrefixStream, APrefixTheTargetCannotTakeFailsTheStream) {
  // Room for three against a prefix of four: "abc" fits, "d" is refused, and the "x" behind it is
  // not written.
  SmallTarget target(3);
  opstream out(&target, "abcd");
  out << "x" << std::flush;
  EXPECT_TRUE(out.bad());
  EXPECT_EQ(target.text(), "abc");
}

TEST(PrefixBuffer, ReadsBackWhatItWroteAndStopsAtALineWithoutThePrefix) {
  // The fourth line starts with another prefix and ends the input, so "e" is not read although its
  // own prefix matches.
  std::stringbuf target("> a\n> \n> bc\n< d\n> e\n");
  pbuf buffer(&target, "> ");
  std::istream in(&buffer);
  std::string line;
  std::vector<std::string> read;
  while (std::getline(in, line)) read.push_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{"a", "", "bc"}));
}

TEST(PrefixBuffer, PeekingKeepsTheCharacterForTheNextRead) {
  std::stringbuf target("> ab\n>");
  pbuf buffer(&target, "> ");
  std::istream in(&buffer);
  EXPECT_EQ(in.peek(), 'a');
  EXPECT_EQ(in.peek(), 'a');
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.get(), 'b');
  EXPECT_EQ(in.get(), '\n');
  // A prefix cut short ends the input.
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

// The callback records each name and declines it, which drives the search through to its end.
std::vector<std::string> candidates(const std::string& scope) {
  std::vector<std::string> tried;
  KIV::detail::findInCandidateScopes(scope, [&](std::string_view c) {
    tried.emplace_back(c);
    return false;
  });
  return tried;
}

TEST(CandidateScopes, CutAtEachLastSingleColonThenTheEmptyName) {
  using V = std::vector<std::string>;
  EXPECT_EQ(candidates("outer::inner::leaf"),
            (V{"outer::inner::leaf", "outer::inner:", "outer::inner", "outer:", "outer", ""}));
  EXPECT_EQ(candidates("Algorithms::KA_identifyPoints"),
            (V{"Algorithms::KA_identifyPoints", "Algorithms:", "Algorithms", ""}));
  EXPECT_EQ(candidates("mesh"), (V{"mesh", ""}));
  EXPECT_EQ(candidates(""), (V{""}));
  // Cutting "::a" at its last colon leaves ":", and cutting that leaves the empty name, which is
  // tried once and ends the search.
  EXPECT_EQ(candidates("::a"), (V{"::a", ":", ""}));
}

TEST(CandidateScopes, StopAtTheFirstScopeFound) {
  std::vector<std::string> tried;
  const bool found = KIV::detail::findInCandidateScopes("a::b::c", [&](std::string_view c) {
    tried.emplace_back(c);
    return c == "a::b";
  });
  EXPECT_TRUE(found);
  // Accepting "a::b" ends the search at once: "a:", "a" and the empty name are not tried. This
  // lets the nearest scope win over its parents.
  EXPECT_EQ(tried, (std::vector<std::string>{"a::b::c", "a::b:", "a::b"}));
}

}  // namespace
