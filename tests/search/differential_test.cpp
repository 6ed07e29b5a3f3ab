// Every search reports the first occurrence, so each must agree with std::string_view::find on
// any text and pattern. Small alphabets make near-misses, repeats and overlaps common.
#include <kiv/search_algorithms.h>

#include "search/search_outcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using KIV::SearchAlgorithms::boyerMoore;
using KIV::SearchAlgorithms::IncrementalScanner;
using KIV::SearchAlgorithms::Scanner;
using KIV::Test::Outcome;
using KIV::Test::searchWith;

namespace {

class RandomBytes {
public:
  explicit RandomBytes(unsigned seed) : m_random(seed) {}

  std::size_t below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
  }

  // Alphabets of 1 to 4 letters, or every byte value, zero and those above 127 included.
  std::string alphabet() {
    const std::size_t size = below(5);
    if (size == 0) {
      std::string all(256, '\0');
      for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
      return all;
    }
    return std::string(
               "\xE9"
               "a\0b",
               4)
        .substr(0, size);
  }

  std::string text(const std::string& alphabet, std::size_t length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = alphabet[below(alphabet.size())];
    return bytes;
  }

  // Half the patterns are taken from the text, so that most of them occur in it.
  std::string pattern(const std::string& alphabet, const std::string& text, std::size_t length) {
    if (length <= text.size() && below(2) == 0)
      return text.substr(below(text.size() - length + 1), length);
    return this->text(alphabet, length);
  }

private:
  std::mt19937_64 m_random;
};

Outcome expected(const std::string& pattern, const std::string& text) {
  const std::size_t at = std::string_view(text).find(pattern);
  return at == std::string_view::npos ? Outcome{false, 0} : Outcome{true, at};
}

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

TEST(Differential, BoyerMooreAndScannerAgreeWithFind) {
  RandomBytes random(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::string alphabet = random.alphabet();
    const std::string text = random.text(alphabet, random.below(round % 10 == 0 ? 5000 : 400));
    const std::string pattern = random.pattern(alphabet, text, patternLength(random));
    const std::vector<char> bytes = exactCopy(text);
    const Outcome want = expected(pattern, text);

    std::size_t position = KIV::Test::kUnsetPosition;
    const bool found =
        boyerMoore(pattern.data(), pattern.size(), bytes.data(), bytes.size(), position);
    ASSERT_EQ((Outcome{found, position}), want) << "round " << round;
    Scanner scanner(pattern);
    ASSERT_EQ(searchWith(scanner, bytes.data(), bytes.size()), want) << "round " << round;
  }
}

TEST(Differential, IncrementalScannerAgreesWithTheWholeStream) {
  RandomBytes random(977);
  for (int round = 0; round < 600; ++round) {
    const std::string alphabet = random.alphabet();
    const std::string pattern = random.text(alphabet, patternLength(random));
    IncrementalScanner scanner(pattern);
    for (int stream = 0; stream < 4; ++stream) {
      const std::string text = random.text(alphabet, random.below(3000));
      const Outcome want = expected(pattern, text);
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
