// Every search reports the first occurrence, so each must agree with std::string_view::find on
// any text and pattern, with every kernel set. Small alphabets make near-misses, repeats and
// overlaps common.
#include <kiv/search_algorithms.h>

#include "search/random_bytes.h"
#include "search/search_outcome.h"
#include "simd/simd_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using KIV::SearchAlgorithms::boyerMoore;
using KIV::SearchAlgorithms::IncrementalScanner;
using KIV::SearchAlgorithms::Scanner;
using KIV::Test::Outcome;
using KIV::Test::RandomBytes;
using KIV::Test::searchWith;

namespace {

// The text in a buffer of exactly its size, so that a read past its end shows under a sanitizer.
std::vector<char> exactCopy(const std::string& text) {
  return std::vector<char>(text.begin(), text.end());
}

std::size_t patternLength(RandomBytes& random) {
  const std::size_t kind = random.below(8);
  if (kind < 3) return 1 + random.below(8);
  if (kind < 7) return 1 + random.below(80);
  return 250 + random.below(20);
}

// Chunk lengths: zero, below m - 1, and large.
std::size_t chunkLength(RandomBytes& random, std::size_t m) {
  switch (random.below(3)) {
    case 0:
      return 0;
    case 1:
      return m > 1 ? random.below(m - 1) : 0;
    default:
      return random.below(4 * m + 200);
  }
}

}  // namespace

class Differential : public KIV::Test::EachSimdLevel {};

TEST_P(Differential, BoyerMooreAndScannerAgreeWithFind) {
  RandomBytes random(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::string alphabet = random.alphabet();
    const std::string text = random.text(alphabet, random.below(round % 10 == 0 ? 5000 : 400));
    const std::string pattern = random.pattern(alphabet, text, patternLength(random));
    const std::vector<char> bytes = exactCopy(text);
    const Outcome want = KIV::Test::findOutcome(pattern, text);

    std::size_t position = KIV::Test::kUnsetPosition;
    const bool found =
        boyerMoore(pattern.data(), pattern.size(), bytes.data(), bytes.size(), position);
    ASSERT_EQ((Outcome{found, position}), want) << "round " << round;
    Scanner scanner(pattern);
    ASSERT_EQ(searchWith(scanner, bytes.data(), bytes.size()), want) << "round " << round;
  }
}

TEST_P(Differential, IncrementalScannerAgreesWithTheWholeStream) {
  RandomBytes random(977);
  for (int round = 0; round < 600; ++round) {
    const std::string alphabet = random.alphabet();
    const std::string pattern = random.text(alphabet, patternLength(random));
    IncrementalScanner scanner(pattern);
    for (int stream = 0; stream < 4; ++stream) {
      const std::string text = random.text(alphabet, random.below(3000));
      const Outcome want = KIV::Test::findOutcome(pattern, text);
      Outcome got{false, 0};
      std::size_t offset = 0;
      // Chunks keep coming after a find, which must not change the answer.
      while (offset < text.size() || random.below(4) != 0) {
        const std::size_t length =
            std::min(chunkLength(random, pattern.size()), text.size() - offset);
        const std::vector<char> chunk = exactCopy(text.substr(offset, length));
        got = searchWith(scanner, chunk.data(), chunk.size());
        offset += length;
        if (got.found && got != want) break;
      }
      ASSERT_EQ(got, want) << "round " << round << " stream " << stream;
      scanner.reset();
    }
  }
}

// Repetitive text, where the filters give way to one another and to the two-way search, and
// take over again after each stretch: an occurrence anywhere, on either side of a hand-over, is
// still the first one reported, in one text and in a stream of 64 KiB chunks.
TEST_P(Differential, RepetitiveTextHandsOverAndBack) {
  const auto repeat = [](const std::string& root, std::size_t size) {
    std::string text;
    while (text.size() < size) text += root;
    text.resize(size);
    return text;
  };
  const std::string ab = repeat("ab", 300000), abcd = repeat("abcd", 300000);
  const std::string abcdEnd = abcd.substr(0, 63) + "a";
  const struct {
    const std::string& text;
    std::string pattern;
  } cases[] = {
      // The probes pass every other window: the two-way search takes over.
      {ab, "ababababababababb"},
      {ab, ab.substr(1, 200) + "a"},
      // Long enough for the gram filter to lead; it gives way to the probes, and those to the
      // two-way search.
      {abcd, abcdEnd},
      // The gram filter gives way; the probes, with a byte the text lacks, pass nothing.
      {ab, "cdefghijk" + ab.substr(0, 120) + "z"},
  };
  for (const auto& c : cases) {
    const std::string& pattern = c.pattern;
    Scanner scanner(pattern);
    IncrementalScanner stream(pattern);
    for (std::size_t at :
         {std::size_t{1}, std::size_t{4097}, std::size_t{65535}, std::size_t{65536},
          std::size_t{131077}, std::size_t{200002}, c.text.size() - pattern.size()}) {
      std::string text = c.text;
      text.replace(at, pattern.size(), pattern);
      const Outcome want = KIV::Test::findOutcome(pattern, text);
      ASSERT_TRUE(want.found);
      EXPECT_EQ(searchWith(scanner, text), want) << pattern.size() << " at " << at;
      stream.reset();
      Outcome got{false, 0};
      for (std::size_t offset = 0; !got.found && offset < text.size(); offset += 65536)
        got = searchWith(stream, text.data() + offset,
                         std::min<std::size_t>(65536, text.size() - offset));
      EXPECT_EQ(got, want) << pattern.size() << " at " << at << " in chunks";
    }
    EXPECT_EQ(searchWith(scanner, c.text), (Outcome{false, 0})) << pattern.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, Differential, KIV::Test::eachSimdLevel(), KIV::Test::levelName);
