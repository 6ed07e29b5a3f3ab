/*
 * Checks searches whose text arrives in chunks, through IncrementalScanner and through the
 * Scanner_impl state, which exposes its tail and consumed count. After a miss the tail keeps the
 * end of the stream that may still begin an occurrence, and the count grows by the chunk's length.
 * Positions count from the start of the stream, not of the chunk. Once found, an occurrence is
 * reported again for later chunks until reset.
 */
#include <kiv/search_algorithms.h>

#include "search/scanner_impl.h"
#include "search/search_outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using KIV::SearchAlgorithms::IncrementalScanner;
using KIV::SearchAlgorithms::Scanner;
using KIV::SearchAlgorithms::Scanner_impl;
using KIV::Test::Outcome;
using KIV::Test::searchWith;

namespace {

// Never resets the scanner, so each outcome depends on the chunks before it, including those of an
// earlier call.
std::vector<Outcome> feed(IncrementalScanner& scanner, const std::vector<std::string>& chunks) {
  std::vector<Outcome> outcomes;
  for (const std::string& chunk : chunks) outcomes.push_back(searchWith(scanner, chunk));
  return outcomes;
}

std::string tailOf(const Scanner_impl& state) {
  return std::string(state.tail().begin(), state.tail().end());
}

}  // namespace

TEST(IncrementalScanner, FindsOccurrencesAcrossChunks) {
  const Outcome no{false, 0};
  // In the third case the chunks join to "zzzabaxababc". The "aba" kept after two chunks dies at
  // the x, and the occurrence starts at 7, in the fourth chunk, to be completed by the fifth.
  struct Case {
    std::string pattern;
    std::vector<std::string> chunks;
    std::vector<Outcome> expected;
  } cases[] = {
      {"abcd", {"xxab", "cdyy"}, {no, {true, 2}}},
      {"abcd", {"a", "b", "c", "d"}, {no, no, no, {true, 0}}},
      {"ababc", {"zzzab", "a", "x", "ab", "abc"}, {no, no, no, no, {true, 7}}},
      {"abc", {"ab", "", "c"}, {no, no, {true, 0}}},
      {"abc", {"", "xabcabc"}, {no, {true, 1}}},
      {"aab", {"a", "a", "a", "a", "b"}, {no, no, no, no, {true, 2}}},
      {"needle", {"a nee", "dle", "needle"}, {no, {true, 2}, {true, 2}}},
      {"xy", {"abx", "yz"}, {no, {true, 2}}},
      {"x", {"ab", "cx"}, {no, {true, 3}}},
  };
  for (const Case& c : cases) {
    IncrementalScanner scanner(c.pattern);
    EXPECT_EQ(feed(scanner, c.chunks), c.expected) << c.pattern;
  }
}

TEST(IncrementalScanner, TailAndConsumedCountFollowTheStream) {
  // The tail is the longest end of the stream that is also a beginning of the pattern: after
  // "zzzab" and "a" that is "aba" for "ababc", with 6 bytes consumed.
  struct Case {
    std::string pattern;
    std::vector<std::string> chunks;
    std::string tail;
    std::size_t consumed;
  } cases[] = {
      {"abcd", {"xxab"}, "ab", 4},
      {"ababc", {"zzzab", "a"}, "aba", 6},
      {"ababc", {"zzzab", "a", "x"}, "", 7},
      {"ababc", {"zzzab", "a", "x", "ab"}, "ab", 9},
      {"abcd", {"xxab", "c"}, "abc", 5},
      {"abcd", {"xxab", "cx"}, "", 6},
      // A run of short chunks keeps only what may still begin an occurrence.
      {"abcdefgh", {"ab", "ab", "ab", "ab", "abc"}, "abc", 11},
      {"abcdefgh", {"ab", "zz", "zz", "a"}, "a", 7},
  };
  for (const Case& c : cases) {
    Scanner_impl state(c.pattern.data(), c.pattern.size(), true);
    std::size_t position;
    for (const std::string& chunk : c.chunks)
      ASSERT_FALSE(state.search(chunk.data(), chunk.size(), position));
    EXPECT_EQ(tailOf(state), c.tail) << c.pattern;
    EXPECT_EQ(state.consumed(), c.consumed) << c.pattern;
  }
}

TEST(IncrementalScanner, FoundOccurrenceStaysFoundUntilReset) {
  Scanner_impl state("abcd", 4, true);
  std::size_t position;
  ASSERT_FALSE(state.search("xxab", 4, position));
  ASSERT_TRUE(state.search("cdyy", 4, position));
  // The occurrence begins with the kept "ab", two bytes before the 4 consumed so far: 4 - 2 = 2.
  EXPECT_EQ(position, 2u);
  // The found occurrence neither adds the chunk to the count nor trims the extended tail.
  EXPECT_EQ(state.consumed(), 4u);
  // The tail "ab" was extended by "cdy", the pattern's length less one, which is the most an
  // occurrence beginning in the tail can need from the new chunk.
  EXPECT_EQ(tailOf(state), "abcdy");
  for (const char* chunk : {"", "abcd", "zzzz"}) {
    ASSERT_TRUE(state.search(chunk, std::string(chunk).size(), position)) << chunk;
    EXPECT_EQ(position, 2u) << chunk;
  }
  EXPECT_EQ(state.consumed(), 4u);
  state.reset();
  EXPECT_EQ(tailOf(state), "");
  EXPECT_EQ(state.consumed(), 0u);
  EXPECT_FALSE(state.search("zzab", 4, position));
  EXPECT_TRUE(state.search("cd", 2, position));
  // A count of 4 left over from the old stream would make this 6.
  EXPECT_EQ(position, 2u);
}

TEST(IncrementalScanner, ResetStartsANewStream) {
  IncrementalScanner scanner("abc");
  EXPECT_EQ(feed(scanner, {"zzzzab", "zz"}), (std::vector<Outcome>{{false, 0}, {false, 0}}));
  scanner.reset();
  // Without the reset, the 8 bytes already fed would move this position to 8.
  EXPECT_EQ(searchWith(scanner, std::string("abc")), (Outcome{true, 0}));
  scanner.reset();
  EXPECT_EQ(feed(scanner, {"ab"}), (std::vector<Outcome>{{false, 0}}));
  scanner.reset();
  // A kept "ab" would join the leading "c" into an occurrence at 0, so the answer 2 shows that the
  // tail was dropped.
  EXPECT_EQ(searchWith(scanner, std::string("c abc")), (Outcome{true, 2}));
}

TEST(IncrementalScanner, FirstChunkAgreesWithScanner) {
  const std::string text = "haystack with a needle and another needle";
  IncrementalScanner incremental("needle");
  Scanner scanner("needle");
  EXPECT_EQ(searchWith(incremental, text.data(), text.size()),
            searchWith(scanner, text.data(), text.size()));
}

TEST(IncrementalScanner, PatternStringConvertsToAScanner) {
  // Holds only while the constructor taking a string is not explicit.
  EXPECT_TRUE((std::is_convertible<const std::string&, IncrementalScanner>::value));
}

TEST(IncrementalScanner, EmptyPatternIsFoundAtTheStreamStart) {
  IncrementalScanner scanner("");
  EXPECT_EQ(feed(scanner, {"", "abc", "def"}),
            (std::vector<Outcome>{{true, 0}, {true, 0}, {true, 0}}));
}

TEST(IncrementalScanner, CopiesCarryTheirOwnStreamState) {
  // Held by pointer so that the source can be destroyed before its copies are used; a copy still
  // leaning on the source's storage would then read freed memory.
  auto source = std::make_unique<IncrementalScanner>("abcd");
  EXPECT_EQ(searchWith(*source, std::string("xxab")), (Outcome{false, 0}));
  IncrementalScanner copied(*source);
  // Starts with another pattern, so the assignment has to replace the pattern as well as the
  // stream state.
  IncrementalScanner assigned("zz");
  assigned = *source;
  // Feeding the source on drops its own "ab", while both copies must still hold theirs to complete
  // "abcd" at 2.
  EXPECT_EQ(searchWith(*source, std::string("zzzz")), (Outcome{false, 0}));
  source.reset();
  EXPECT_EQ(searchWith(copied, std::string("cd")), (Outcome{true, 2}));
  EXPECT_EQ(searchWith(assigned, std::string("cd")), (Outcome{true, 2}));
  assigned.reset();
  // The reset of the other copy must not clear this one's find, which even an empty chunk reports
  // again.
  EXPECT_EQ(searchWith(copied, std::string("")), (Outcome{true, 2}));

  IncrementalScanner& alias = copied;
  // Assigning a scanner to itself must keep both its pattern and its find.
  copied = alias;
  EXPECT_EQ(searchWith(copied, std::string("")), (Outcome{true, 2}));
}
