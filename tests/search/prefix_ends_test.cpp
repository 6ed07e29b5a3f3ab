/*
 * Builds a PrefixEnds table from a pattern and asks it how many of a text's last bytes are also
 * the pattern's first bytes, the whole pattern excluded. Worked cases pin down single answers, and
 * random inputs are compared with a plain search from the longest end down. The table is queried
 * with the same pattern bytes it was built from.
 */
#include "search/prefix_ends.h"
#include "search/random_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using KIV::detail::PrefixEnds;
using KIV::Test::RandomBytes;

namespace {

const unsigned char* bytesOf(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// The definition, tried from the longest end down.
std::size_t longestPrefixEnd(const std::string& pattern, const std::string& bytes) {
  // The whole pattern never counts: for "a" and "aaaa" the loop starts at min(4, 0) = 0 and the
  // answer is 0. The pattern must not be empty, since size() - 1 would wrap round to a huge value.
  for (std::size_t kept = std::min(bytes.size(), pattern.size() - 1); kept > 0; --kept)
    if (bytes.compare(bytes.size() - kept, kept, pattern, 0, kept) == 0) return kept;
  return 0;
}

}  // namespace

TEST(PrefixEnds, LongestEndThatBeginsThePattern) {
  struct Case {
    std::string pattern, bytes;
    std::size_t kept;
  } cases[] = {
      {"abcd", "xxab", 2},
      {"abcd", "abcabc", 3},
      {"ababc", "zzzabab", 4},
      {"aaab", "aaaaaa", 3},
      {"abcd", "", 0},
      {"a", "aaaa", 0},
      {"abab", "abaaba", 3},
      {"abcabd", "abcabc", 3},
      {"abcd", "zzzz", 0},
      // Ends that begin and end like the pattern but differ inside, more than a few of them.
      {"aaaaaaaaaabaaaaaaaaaa", std::string(50, 'a'), 10},
      {"aabaabaabaabaabaabaabaac", "aabaabaabaabaabaabaabaabaab", 21},
  };
  for (const Case& c : cases) {
    const PrefixEnds table(bytesOf(c.pattern), c.pattern.size());
    EXPECT_EQ(table.longest(bytesOf(c.pattern), bytesOf(c.bytes), c.bytes.size()), c.kept)
        << c.pattern << " / " << c.bytes;
  }
}

TEST(PrefixEnds, AgreesWithTheDefinition) {
  RandomBytes random(5);
  for (int round = 0; round < 20000; ++round) {
    // below() leaves out its bound, so the pattern drawn next has 1 to 30 bytes and is never
    // empty, as longestPrefixEnd needs.
    const std::string alphabet = random.alphabet().substr(0, 1 + random.below(3));
    // Half of them a short root repeated with one byte changed: many near misses.
    std::string pattern = random.text(alphabet, 1 + random.below(30));
    if (random.below(2) == 0) {
      const std::string root = random.text(alphabet, 1 + random.below(3));
      for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = root[i % root.size()];
      // The letter drawn may equal the one it replaces, so some patterns stay fully periodic.
      pattern[random.below(pattern.size())] = alphabet[random.below(alphabet.size())];
    }
    // Ending the text with 0 to all bytes of the pattern makes long answers common. With all of
    // them appended, the answer must still be shorter than the pattern.
    const std::string bytes = random.text(alphabet, random.below(60)) +
                              pattern.substr(0, random.below(pattern.size() + 1));
    const PrefixEnds table(bytesOf(pattern), pattern.size());
    ASSERT_EQ(table.longest(bytesOf(pattern), bytesOf(bytes), bytes.size()),
              longestPrefixEnd(pattern, bytes))
        << pattern << " / " << bytes;
  }
}
