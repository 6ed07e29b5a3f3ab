#ifndef KIV_TESTS_SEARCH_RANDOM_BYTES_H
#define KIV_TESTS_SEARCH_RANDOM_BYTES_H

#include <cstddef>
#include <random>
#include <string>

namespace KIV::Test {

// Texts and patterns for differential tests. Small alphabets make near-misses, repeats and
// overlaps common.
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

}  // namespace KIV::Test

#endif
