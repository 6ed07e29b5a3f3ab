#ifndef KIV_BENCH_STRINGS_TEXTS_H
#define KIV_BENCH_STRINGS_TEXTS_H

// The synthetic texts of the string benchmarks: words of 2 to 9 letters, spaces and now and then
// a newline, as UTF-8, UTF-16 and (where every code point is below 0x100) Latin-1.

#include <kiv/strings.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace KIV::Bench {

struct Text {
  std::string name;
  std::string utf8;
  std::basic_string<WideChar> wide;
  std::string latin1;  // empty when the text has no Latin-1 form
};

inline uint32_t asciiLetter(std::mt19937& engine) {
  return static_cast<uint32_t>('a' + engine() % 26);
}

// About one letter in ten accented, as in French or German: 82% of the UTF-8 bytes are ASCII.
inline uint32_t europeanLetter(std::mt19937& engine) {
  static const uint32_t accented[] = {0xE9, 0xE8, 0xE0, 0xFC, 0xF6, 0xE4, 0xDF, 0xE7, 0xF1, 0xEA};
  return engine() % 9 == 0 ? accented[engine() % 10] : asciiLetter(engine);
}

inline uint32_t cjkLetter(std::mt19937& engine) {
  return static_cast<uint32_t>(0x4E00 + engine() % 0x5200);
}

// Latin, Cyrillic, CJK and emoji in the same text, so that every length of sequence follows
// every other.
inline uint32_t mixedLetter(std::mt19937& engine) {
  switch (engine() % 10) {
    case 0:
      return static_cast<uint32_t>(0x0410 + engine() % 0x40);
    case 1:
      return cjkLetter(engine);
    case 2:
    case 3:
      return static_cast<uint32_t>(0x1F600 + engine() % 0x50);
    default:
      return asciiLetter(engine);
  }
}

inline void appendUTF8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

inline void appendUTF16(uint32_t c, std::basic_string<WideChar>& out) {
  if (c < 0x10000) {
    out += static_cast<WideChar>(c);
  } else {
    out += static_cast<WideChar>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<WideChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

// Code points drawn by pick until the UTF-8 form reaches `bytes`, cut at a character boundary to
// at most that many bytes (at least one character).
inline Text makeText(const std::string& name, uint32_t (*pick)(std::mt19937&), size_t bytes) {
  std::mt19937 engine(42);
  Text text{name, {}, {}, {}};
  bool latin1 = true;
  std::vector<uint32_t> codePoints;
  const auto add = [&](uint32_t c) {
    std::string sequence;
    appendUTF8(c, sequence);
    if (text.utf8.size() + sequence.size() > bytes && !text.utf8.empty()) return false;
    text.utf8 += sequence;
    codePoints.push_back(c);
    return true;
  };
  for (bool room = true; room;) {
    for (size_t letters = 2 + engine() % 8; letters > 0 && room; --letters)
      room = add(pick(engine));
    if (room) room = add(engine() % 12 == 0 ? '\n' : ' ');
  }
  for (uint32_t c : codePoints) {
    appendUTF16(c, text.wide);
    latin1 = latin1 && c < 0x100;
    text.latin1 += static_cast<char>(c);
  }
  if (!latin1) text.latin1.clear();
  return text;
}

}  // namespace KIV::Bench

#endif
