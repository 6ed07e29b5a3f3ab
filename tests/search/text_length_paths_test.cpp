// Each search chooses its path by the text's length: an inline filter for a few windows, a probe
// filter on the first and last bytes for short texts (16 windows a vector, or 32 from 32 bytes
// where the level is AVX2, for patterns of up to 32 bytes), on two chosen bytes for longer ones,
// and the tables beyond. These cases sit on each side of every threshold, with the occurrence at
// the first window, the last, just past a vector's reach or nowhere, and compare every path
// with std::string_view::find.
#include <kiv/search_algorithms.h>

#include "search/scanner_impl.h"
#include "search/search_outcome.h"
#include "search/short_scan.h"
#include "simd/simd_levels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

using KIV::SearchAlgorithms::boyerMoore;
using KIV::SearchAlgorithms::Scanner_impl;
using KIV::Test::Outcome;

namespace {

Outcome oneShot(const std::string& pattern, const std::vector<char>& text) {
  std::size_t position = KIV::Test::kUnsetPosition;
  const bool found = boyerMoore(pattern.data(), pattern.size(), text.data(), text.size(), position);
  return {found, position};
}

Outcome searchOf(Scanner_impl& scanner, const std::vector<char>& text) {
  std::size_t position = KIV::Test::kUnsetPosition;
  const bool found = scanner.search(text.data(), text.size(), position);
  return {found, position};
}

// Text lengths for a pattern of m bytes: around the inline filter's window count, its words and
// vectors and the text lengths where it takes wider loads, the vector widths of the kernels, and
// the lengths where probes and tables take over.
std::vector<std::size_t> boundaryLengths(std::size_t m) {
  std::set<std::size_t> lengths;
  const std::size_t windowCounts[] = {
    1,
    7,
    8,
    9,
    15,
    16,
    17,
    31,
    32,
    33,
    63,
    64,
    65,
    127,
    128,
    KIV::detail::kShortWindows - 1,
    KIV::detail::kShortWindows,
    KIV::detail::kShortWindows + 1,
#if KIV_SIMD_X86
    KIV::detail::kShortWindowsAvx2 - 1,
    KIV::detail::kShortWindowsAvx2,
    KIV::detail::kShortWindowsAvx2 + 1
#endif
  };
  for (const std::size_t windows : windowCounts) lengths.insert(m + windows - 1);
  for (const std::size_t length : {7, 8, 9, 15, 16, 17, 31, 32, 33})
    if (length >= m) lengths.insert(length);
  for (const std::size_t edge : {Scanner_impl::kEndProbesText, Scanner_impl::kShortText})
    for (const std::size_t length : {edge - 1, edge, edge + 1})
      if (length >= m) lengths.insert(length);
  return {lengths.begin(), lengths.end()};
}

// Filler that holds the pattern's first and last bytes often but the pattern nowhere, so that
// the filters pass windows the comparison must reject.
std::string nearMisses(const std::string& pattern, std::size_t length) {
  std::string text(length, 'x');
  for (std::size_t at = 0; at + pattern.size() <= length; at += 3) {
    text[at] = pattern.front();
    text[at + pattern.size() - 1] = pattern.back();
  }
  return text;
}

}  // namespace

class TextLengthPaths : public KIV::Test::EachSimdLevel {};

TEST_P(TextLengthPaths, EveryLengthAroundEachThresholdFindsTheFirstOccurrence) {
  // Lengths around the widest pattern of the short path (32 bytes) as well.
  for (const std::string pattern :
       {"q", "qz", "q-z", "quartz!", "quartz-Z", "quartz-gneiss-Z",
        "quartz gneiss and basalt rock Z", "quartz gneiss and basalt rocks Z",
        "quartz gneiss and basalt rocks, Z"}) {
    const std::size_t m = pattern.size();
    Scanner_impl fresh(pattern.data(), m, false);
    Scanner_impl withTables(pattern.data(), m, false);
    (void)withTables.goodSuffixShift();
    // Up to 7 bytes, a public Scanner holds the pattern until a text needs its state.
    KIV::SearchAlgorithms::Scanner scanner(pattern);
    for (const std::size_t length : boundaryLengths(m)) {
      const std::string filler = nearMisses(pattern, length);
      std::set<std::size_t> places = {0, length - m, (length - m) / 2};
      for (const std::size_t reach : {16u, 32u, 64u})
        if (reach + m <= length) places.insert(reach);
      std::vector<std::string> texts = {filler};
      for (const std::size_t at : places)
        texts.push_back(filler.substr(0, at) + pattern + filler.substr(at + m));
      for (const std::string& text : texts) {
        const std::vector<char> exact(text.begin(), text.end());
        const Outcome want = KIV::Test::findOutcome(pattern, text);
        const std::string where = pattern + " in " + std::to_string(length) + " bytes";
        ASSERT_EQ(oneShot(pattern, exact), want) << where;
        ASSERT_EQ(searchOf(fresh, exact), want) << where;
        ASSERT_EQ(searchOf(withTables, exact), want) << where;
        ASSERT_EQ(KIV::Test::searchWith(scanner, text), want) << where;
      }
    }
  }
}

// Where the first and last bytes pass every window (and the pattern's rarest bytes as well), the
// filter gives way to the tables at every length, and the answer must not change at the
// hand-over.
TEST_P(TextLengthPaths, FilterThatGivesWayHandsOverWhereItStopped) {
  for (const std::string& pattern :
       {std::string("aaaaaaab"), std::string("abababababX"), std::string(40, 'a') + "b"}) {
    for (const std::size_t length : boundaryLengths(pattern.size())) {
      std::string text(length, 'a');
      for (std::size_t at = 1; at < length; at += 2) text[at] = pattern[1];
      for (const std::size_t at : {length - pattern.size(), length / 2}) {
        std::string placed = text;
        placed.replace(at, pattern.size(), pattern);
        const std::vector<char> exact(placed.begin(), placed.end());
        Scanner_impl scanner(pattern.data(), pattern.size(), false);
        const Outcome want = KIV::Test::findOutcome(pattern, placed);
        ASSERT_EQ(oneShot(pattern, exact), want) << pattern << " in " << length;
        ASSERT_EQ(searchOf(scanner, exact), want) << pattern << " in " << length;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, TextLengthPaths, KIV::Test::eachSimdLevel(), KIV::Test::levelName);

TEST(TextLengthPaths, ScannerBuildsTablesOnlyForTextsThatNeedThem) {
  const std::string pattern = "quartz gneiss";
  Scanner_impl scanner(pattern.data(), pattern.size(), false);
  EXPECT_FALSE(scanner.hasTables());
  const std::string shortText = std::string(1000, 'x') + pattern;
  EXPECT_EQ(searchOf(scanner, {shortText.begin(), shortText.end()}), (Outcome{true, 1000}));
  EXPECT_FALSE(scanner.hasTables());
  const std::string middleText = std::string(Scanner_impl::kEndProbesText, 'x') + pattern;
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(searchOf(scanner, {middleText.begin(), middleText.end()}),
              (Outcome{true, Scanner_impl::kEndProbesText}));
    EXPECT_FALSE(scanner.hasTables());
  }
  const std::string longText = std::string(Scanner_impl::kShortText, 'x') + pattern;
  EXPECT_EQ(searchOf(scanner, {longText.begin(), longText.end()}),
            (Outcome{true, Scanner_impl::kShortText}));
  EXPECT_TRUE(scanner.hasTables());
  const Scanner_impl copy(scanner);
  EXPECT_TRUE(copy.hasTables());
}

// A pattern longer than the text cannot occur in it, whatever it is: nothing is built.
TEST(TextLengthPaths, PatternLongerThanTheTextBuildsNothing) {
  const std::string pattern(std::size_t{1} << 20, 'a');
  Scanner_impl scanner(pattern.data(), pattern.size(), false);
  EXPECT_EQ(searchOf(scanner, {'a', 'a', 'a', 'a', 'a'}), (Outcome{false, 0}));
  EXPECT_FALSE(scanner.hasTables());
}

// A pattern of one byte repeated has every border; a quadratic step in preparing or searching
// takes hours here, and under the sanitizers longer.
TEST(TextLengthPaths, LongPeriodicPatternIsSearchedInLinearTime) {
  const std::size_t m = std::size_t{1} << 20;
  const std::string pattern(m, 'a');
  std::string text(2 * m, 'a');
  text[m - 1] = 'b';
  const std::vector<char> exact(text.begin(), text.end());
  EXPECT_EQ(oneShot(pattern, exact), (Outcome{true, m}));
  KIV::SearchAlgorithms::Scanner scanner(pattern);
  EXPECT_EQ(KIV::Test::searchWith(scanner, text), (Outcome{true, m}));
  KIV::SearchAlgorithms::IncrementalScanner stream(pattern);
  std::size_t position = KIV::Test::kUnsetPosition;
  bool found = false;
  for (std::size_t at = 0; at < text.size() && !found; at += 4096)
    found = stream.search(text.data() + at, 4096, position);
  EXPECT_EQ((Outcome{found, position}), (Outcome{true, m}));
}
