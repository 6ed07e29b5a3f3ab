#include "search/shift_tables.h"
#include "search/scanner_impl.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using KIV::SearchAlgorithms::Scanner_impl;

namespace {

// The strong good-suffix rule straight from its statement: after a mismatch at j with the bytes
// after j matched, the least shift s that keeps every matched byte that stays inside the
// pattern and brings another byte than pattern[j] (or none) under the mismatch; the table holds
// s plus the matched length. Cubic, for small patterns only.
std::vector<std::size_t> goodSuffixByDefinition(const std::string& pattern) {
  const std::size_t m = pattern.size();
  std::vector<std::size_t> shift(m);
  for (std::size_t j = 0; j < m; ++j) {
    std::size_t s = 1;
    for (;; ++s) {
      bool fits = j < s || pattern[j - s] != pattern[j];
      for (std::size_t k = j + 1; fits && k < m; ++k) fits = k < s || pattern[k - s] == pattern[k];
      if (fits) break;
    }
    shift[j] = s + (m - 1 - j);
  }
  return shift;
}

std::vector<std::size_t> goodSuffixOf(const std::string& pattern) {
  return KIV::detail::goodSuffixShift(reinterpret_cast<const unsigned char*>(pattern.data()),
                                      pattern.size());
}

Scanner_impl stateFor(const std::string& pattern) {
  return Scanner_impl(pattern.data(), pattern.size(), false);
}

}  // namespace

TEST(ShiftTables, WorkedPatterns) {
  struct Case {
    std::string pattern;
    // Distance from a byte's last place before the final position to the end. In "needle" the
    // final 'e' is passed over and the one at index 2 gives 5 - 2 = 3.
    std::map<unsigned char, std::size_t> badCharacter;  // every other byte: the pattern length
    // Entry j, for a mismatch at j, is the pattern's shift plus the bytes already matched after j.
    // In "needle" a mismatch at 4 has matched "e"; the 'e' at 2 lines up after a shift of 3, so
    // the entry is 3 + 1 = 4.
    std::vector<std::size_t> goodSuffix;
  } cases[] = {
      {"abc", {{'a', 2}, {'b', 1}}, {5, 4, 1}},
      {"aaa", {{'a', 1}}, {3, 3, 3}},
      {"needle", {{'n', 5}, {'e', 3}, {'d', 2}, {'l', 1}}, {11, 10, 9, 8, 4, 1}},
  };
  for (const Case& c : cases) {
    const Scanner_impl state = stateFor(c.pattern);
    ASSERT_EQ(state.badCharacterShift().size(), 256u) << c.pattern;
    for (unsigned byte = 0; byte < 256; ++byte) {
      const auto listed = c.badCharacter.find(static_cast<unsigned char>(byte));
      const std::size_t expected =
          listed == c.badCharacter.end() ? c.pattern.size() : listed->second;
      EXPECT_EQ(state.badCharacterShift()[byte], expected) << c.pattern << " byte " << byte;
    }
    EXPECT_EQ(state.goodSuffixShift(), c.goodSuffix) << c.pattern;
  }
}

TEST(ShiftTables, BytesAbove127IndexAsUnsigned) {
  // As a signed char 0xE9 would be -23 and index before the table. Its last place is the final
  // one, so the place at index 0 counts and gives 3.
  const Scanner_impl state = stateFor(std::string("\xE9\0z\xE9", 4));
  EXPECT_EQ(state.badCharacterShift()[0xE9], 3u);
  EXPECT_EQ(state.badCharacterShift()[0x00], 2u);
  EXPECT_EQ(state.badCharacterShift()['z'], 1u);
}

TEST(ShiftTables, InvariantsHoldForRandomPatterns) {
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    const std::size_t m = 1 + random() % 40;
    std::string pattern(m, 'a');
    for (char& c : pattern) c = static_cast<char>('a' + random() % (1 + round % 4));
    const Scanner_impl state = stateFor(pattern);
    ASSERT_EQ(state.goodSuffixShift().size(), m);
    for (std::size_t shift : state.badCharacterShift()) EXPECT_GE(shift, 1u) << pattern;
    // The m - j - 1 matched bytes plus a shift of at least one make m - j. A smaller entry would
    // leave the pattern where it was or move it back.
    for (std::size_t j = 0; j < m; ++j)
      EXPECT_GE(state.goodSuffixShift()[j], m - j) << pattern << " at " << j;
  }
}

// Every pattern of up to 12 bytes over two letters and of up to 8 over three: the borders,
// periods and repeated ends where a linear construction can go wrong.
TEST(ShiftTables, GoodSuffixMatchesTheRuleOnEverySmallPattern) {
  for (const std::size_t letters : {2u, 3u}) {
    for (std::size_t m = 1; m <= (letters == 2 ? 12u : 8u); ++m) {
      std::size_t count = 1;
      for (std::size_t i = 0; i < m; ++i) count *= letters;
      for (std::size_t code = 0; code < count; ++code) {
        std::string pattern(m, 'a');
        for (std::size_t i = 0, rest = code; i < m; ++i, rest /= letters)
          pattern[i] = static_cast<char>('a' + rest % letters);
        ASSERT_EQ(goodSuffixOf(pattern), goodSuffixByDefinition(pattern)) << pattern;
      }
    }
  }
}

// A quadratic construction takes minutes on this size, and hours under the sanitizers.
TEST(ShiftTables, GoodSuffixOfALongPeriodicPatternIsLinear) {
  for (const std::string& unit : {std::string("a"), std::string("ab"), std::string("aab")}) {
    std::string pattern;
    while (pattern.size() < (std::size_t{1} << 20)) pattern += unit;
    const std::vector<std::size_t> shift = goodSuffixOf(pattern);
    const std::size_t m = pattern.size(), period = unit.size();
    // A mismatch at the last byte moves by the least shift that brings another byte under it;
    // anywhere else the period lines the matched end up again.
    EXPECT_EQ(shift[m - 1], period == 1 ? m : 1u) << unit;
    EXPECT_EQ(shift[0], period + m - 1) << unit;
  }
}
