/*
 * Checks boyerMoore on fixed patterns and texts. The helper find passes both with explicit lengths
 * and joins the return value and the position into one Outcome, so a miss has to leave position 0
 * as well as return false.
 */
#include <kiv/search_algorithms.h>

#include "search/search_outcome.h"

#include <gtest/gtest.h>

#include <string>

using KIV::SearchAlgorithms::boyerMoore;
using KIV::Test::Outcome;

namespace {

Outcome find(const std::string& pattern, const std::string& text) {
  std::size_t position = KIV::Test::kUnsetPosition;
  const bool found = boyerMoore(pattern.data(), pattern.size(), text.data(), text.size(), position);
  return {found, position};
}

}  // namespace

TEST(BoyerMoore, FindsTheFirstOccurrence) {
  // In "abaabababab" the pattern "abab" occurs at 3, 5 and 7, and the first counts. Strings with
  // NUL bytes need their lengths spelled out. Bytes from 0x80 up are negative where char is
  // signed, so they would spoil a table index taken without a cast to unsigned char.
  struct Case {
    std::string pattern, text;
    Outcome expected;
  } cases[] = {
      {"needle", "haystack with a needle and another needle", {true, 16}},
      {"needle", "needle", {true, 0}},
      {"needle in a haystack", "needle", {false, 0}},
      {"needle", "", {false, 0}},
      {"needle", "no match here", {false, 0}},
      {"aab", "aaaaaab", {true, 4}},
      {"abab", "abaabababab", {true, 3}},
      {"x", "abcx", {true, 3}},
      {std::string("a\0", 2), std::string("b\0a\0\0", 5), {true, 2}},
      {std::string("\0\0", 2), std::string("a\0b\0\0c", 6), {true, 3}},
      {"\xE9t\xE9", "caf\xE9 \xE9t\xE9", {true, 5}},
      {"\xFF", "\x7F\x80\xFF", {true, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find(c.pattern, c.text), c.expected) << c.pattern << " in " << c.text;
}

TEST(BoyerMoore, PatternComesFirstAndTextSecond) {
  // Both strings have the same type, so swapped arguments would still compile; only the results
  // tell.
  EXPECT_EQ(find("needle", "a needle"), (Outcome{true, 2}));
  EXPECT_EQ(find("a needle", "needle"), (Outcome{false, 0}));
}

TEST(BoyerMoore, EmptyPatternIsFoundAtTheStart) {
  EXPECT_EQ(find("", "text"), (Outcome{true, 0}));
  EXPECT_EQ(find("", ""), (Outcome{true, 0}));
}

// No byte is read through a pointer that comes with length 0, so it may be null.
TEST(BoyerMoore, NullPointersWithLengthZero) {
  std::size_t position = KIV::Test::kUnsetPosition;
  EXPECT_TRUE(boyerMoore(nullptr, 0, "text", 4, position));
  EXPECT_EQ(position, 0u);
  // Set again because the first call left 0, the value also expected from the second.
  position = KIV::Test::kUnsetPosition;
  EXPECT_FALSE(boyerMoore("needle", 6, nullptr, 0, position));
  EXPECT_EQ(position, 0u);
}
