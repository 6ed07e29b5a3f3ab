#ifndef KIV_SRC_STRINGS_SHORT_TEXT_H
#define KIV_SRC_STRINGS_SHORT_TEXT_H

// The conversions of short texts (a label, a file name, a line), whose cost is the call's fixed
// part rather than its bytes: a scan and a decoder behind a table of kernels, each with its own
// loop set-up, cost more there than the conversion itself. Instead one count, a few instructions
// per eight bytes, tells the exact sizes of everything the string will hold, and one plain pass
// then validates and decodes into the stored form.

#include "strings/scalar_steps.h"
#include "strings/transcode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KIV::detail {
// Internal linkage, as scalar_steps.h.
namespace {

// Texts up to this many bytes (of UTF-8, Latin-1 or UTF-16) take the paths here. Beyond, the
// vector kernels repay their set-up: at 256 bytes the scan and decoders of a vector level were
// measured faster for text of mixed lengths of sequence.
constexpr size_t kShortTextBytes = 128;

// What the count of a UTF-8 text tells, valid or not: the code points it has if it is valid (its
// bytes that are no continuation bytes), those from 0x10000 on (their lead bytes, from 0xF0), and
// the storage width of its largest code point (bytes from 0xC4 lead code points past Latin-1).
struct UTF8Count {
  size_t length = 0;
  size_t beyondBMP = 0;
  unsigned width = 1;
  bool ascii = true;
};

// Counts of bytes over the words of a short text, kept in the bytes of one word (a population
// count is a library call where the baseline instruction set has none). No byte's count reaches
// 256: a short text has fewer than 256 words.
class ByteCount {
public:
  // Counts the bytes whose top bit is set in `bits`, which has no other bits.
  void add(uint64_t bits) { m_lanes += bits >> 7; }

  size_t total() const {
    constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFu;
    const uint64_t pairs = (m_lanes & kLowBytes) + ((m_lanes >> 8) & kLowBytes);
    return static_cast<size_t>((pairs * 0x0001000100010001u) >> 48);
  }

private:
  uint64_t m_lanes = 0;
};
static_assert(kShortTextBytes / 8 < 256, "a short text's byte counts fit a byte");

// Eight bytes at a time, the bits of each byte moved onto its top bit by shifts that stay within
// the byte there: a continuation byte is 10xxxxxx, a byte from 0xC4 is 11 followed by a set bit
// among the next four, a byte from 0xF0 is 1111xxxx.
inline UTF8Count countUTF8(const unsigned char* text, size_t size) {
  constexpr uint64_t kTop = 0x8080808080808080u;
  uint64_t any = 0;
  uint64_t pastLatin1 = 0;
  ByteCount continuations;
  ByteCount fourByte;
  const auto take = [&](uint64_t word) {
    const uint64_t lead = word & (word << 1);
    any |= word;
    continuations.add(word & ~(word << 1) & kTop);
    pastLatin1 |= lead & ((word << 2) | (word << 3) | (word << 4) | (word << 5));
    fourByte.add(lead & (word << 2) & (word << 3) & kTop);
  };
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    take(word);
  }
  if (i != size) {
    // Zero bytes in the rest of the word count as ASCII, which the length does not see.
    uint64_t word = 0;
    for (size_t k = 0; i + k != size; ++k) word |= uint64_t{text[i + k]} << (8 * k);
    take(word);
  }
  UTF8Count count;
  count.length = size - continuations.total();
  count.beyondBMP = fourByte.total();
  count.ascii = (any & kTop) == 0;
  count.width = count.beyondBMP != 0 ? 4 : (pastLatin1 & kTop) != 0 ? 2 : 1;
  return count;
}

// The ASCII bytes that start [p, end), at most eight: one load finds them, so that a letter that
// is not ASCII costs one look at its neighbourhood rather than one per byte around it. The first
// byte of a word is its lowest on every platform the library is built for.
inline size_t asciiRun(const unsigned char* p, const unsigned char* end) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");
  if (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const uint64_t high = word & 0x8080808080808080u;
    return high == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(high)) / 8;
  }
  size_t run = 0;
  while (p + run != end && p[run] < 0x80) ++run;
  return run;
}

// Validates and decodes UTF-8 in one pass: ascii(p, n) takes each run of n ASCII bytes,
// other(p, left) each sequence that is not ASCII and moves p past it, or returns false when it is
// invalid (and then so is the text). Whatever the text, no more code points are handed on than it
// has bytes that are no continuation bytes.
template <class Ascii, class Other>
inline bool decodeShortUTF8(const unsigned char* p, const unsigned char* end, Ascii ascii,
                            Other other) {
  while (p != end) {
    // A letter past ASCII is taken without a look at its neighbourhood: in CJK text most are.
    if (*p < 0x80) {
      const size_t run = asciiRun(p, end);
      ascii(p, run);
      p += run;
      continue;
    }
    if (!other(p, static_cast<size_t>(end - p))) return false;
  }
  return true;
}

// decodeUTF8Step with the sequences of CJK and of emoji tried before the others, which in text
// past Latin-1 are most of its letters: one test of the lead where the chain of decodeUTF8Step
// makes four. Moves p past the sequence, or returns false when it is invalid.
inline bool takeLetter(const unsigned char*& p, size_t left, uint32_t& codePoint) {
  if ((p[0] & 0xF0) == 0xE0) {
    if (decodeSequence<3>(p, left, codePoint) == 0) return false;
    p += 3;
    return true;
  }
  if ((p[0] & 0xF8) == 0xF0) {
    if (decodeSequence<4>(p, left, codePoint) == 0) return false;
    p += 4;
    return true;
  }
  const int length = decodeUTF8Step(p, left, codePoint);
  p += length;
  return length != 0;
}

// Copies a run of ASCII bytes into elements and moves out past it. When `whole`, eight bytes may
// be read and eight elements written, and are: what follows overwrites the ones past the run, and
// a loop of a varying count costs more than the few letters of a run between two accented ones or
// the space between two CJK words (four-byte elements measured slower so).
template <class Element>
inline void copyAsciiRun(const unsigned char* run, size_t count, bool whole, Element*& out) {
  if (whole) {
    for (int i = 0; i < 8; ++i) out[i] = run[i];
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = run[i];
  }
  out += count;
}

// UTF-8 whose count gave width 1, into room for its count's `length` code points and as many
// UTF-16 units, neither terminated: its code points are all below 0x100, so every lead byte it may
// hold is 0xC2 or 0xC3 and anything else that is not ASCII is a fault.
inline bool decodeShortUTF8(const unsigned char* p, const unsigned char* end, size_t length,
                            unsigned char* out, WideChar* units) {
  const unsigned char* const outEnd = out + length;
  return decodeShortUTF8(
      p, end,
      [&](const unsigned char* run, size_t count) {
        // The units end as far after them as the code points.
        const bool whole = end - run >= 8 && outEnd - out >= 8;
        copyAsciiRun(run, count, whole, out);
        copyAsciiRun(run, count, whole, units);
      },
      [&](const unsigned char*& sequence, size_t left) {
        const unsigned char lead = sequence[0];
        if (lead < 0xC2 || lead > 0xC3 || left < 2 || !isContinuation(sequence[1])) return false;
        const auto codePoint = static_cast<unsigned char>((lead << 6) | (sequence[1] & 0x3F));
        *out++ = codePoint;
        *units++ = codePoint;
        sequence += 2;
        return true;
      });
}

// UTF-8 of two-byte code points (its count found no lead from 0xF0), into room for its count's
// `length` of them, which are their own UTF-16 units unless one is a surrogate value: told to the
// caller, since the string then has no wide view.
inline bool decodeShortUTF8(const unsigned char* p, const unsigned char* end, size_t length,
                            WideChar* out, bool& surrogates) {
  const WideChar* const outEnd = out + length;
  bool surrogate = false;
  const bool valid = decodeShortUTF8(
      p, end,
      [&](const unsigned char* run, size_t count) {
        copyAsciiRun(run, count, end - run >= 8 && outEnd - out >= 8, out);
      },
      [&](const unsigned char*& sequence, size_t left) {
        uint32_t codePoint;
        if (!takeLetter(sequence, left, codePoint)) return false;
        surrogate |= isSurrogate(codePoint);
        *out++ = static_cast<WideChar>(codePoint);
        return true;
      });
  surrogates = surrogate;
  return valid;
}

// UTF-8 of four-byte code points, with their UTF-16 units into room for one per code point, one
// more per lead byte from 0xF0, and one after them: `units` is null after the pass when a code
// point has no UTF-16 form (a surrogate value or one past 0x10FFFF), else the end of the units.
inline bool decodeShortUTF8(const unsigned char* p, const unsigned char* end, uint32_t* out,
                            WideChar*& units) {
  WideChar* unit = units;
  bool utf16 = true;
  const bool valid = decodeShortUTF8(
      p, end,
      [&](const unsigned char* run, size_t count) {
        copyAsciiRun(run, count, false, out);
        copyAsciiRun(run, count, false, unit);
      },
      [&](const unsigned char*& sequence, size_t left) {
        uint32_t codePoint;
        if (!takeLetter(sequence, left, codePoint)) return false;
        *out++ = codePoint;
        utf16 &= encodeUTF16Step(codePoint, unit);
        return true;
      });
  units = utf16 ? unit : nullptr;
  return valid;
}

// ASCII UTF-16 of at least this many units skips the count: found ASCII a word at a time, it is
// narrowed by the vector level, which was measured faster than the count and the plain pass
// from here.
constexpr size_t kVectorNarrowUnits = 32;

// Whether every unit is ASCII, four units at a time; false at the first word that holds another.
inline bool isAsciiUTF16(const WideChar* units, size_t count) {
  size_t i = 0;
  for (; count - i >= 4; i += 4) {
    uint64_t word;
    std::memcpy(&word, units + i, sizeof word);
    if ((word & 0xFF80FF80FF80FF80u) != 0) return false;
  }
  for (; i != count; ++i) {
    if (units[i] >= 0x80) return false;
  }
  return true;
}

// What the count of UTF-16 text tells: whether every unit is below 0x100, the surrogates among
// them, and the UTF-8 bytes beyond one per unit as UTF16Shape counts them.
struct UTF16Count {
  size_t surrogates = 0;
  size_t extraBytes = 0;
  bool latin1 = true;
};

inline UTF16Count countUTF16(const WideChar* units, size_t count) {
  unsigned any = 0;
  size_t surrogates = 0;
  size_t extraBytes = 0;
  for (size_t i = 0; i < count; ++i) {
    const unsigned unit = units[i];
    any |= unit;
    surrogates += isSurrogate(unit);
    extraBytes += extraUTF8Bytes(unit);
  }
  UTF16Count shape;
  shape.surrogates = surrogates;
  shape.extraBytes = extraBytes;
  shape.latin1 = any < 0x100;
  return shape;
}

// Takes four units at p into out and their UTF-8 bytes into text, and moves the three past them,
// when the four are there and ASCII (as most of the letters of many texts are). A unit past ASCII
// is told by itself, without the load of its neighbours: in CJK text most are.
template <class Element>
inline bool takeAsciiUnits(const WideChar*& p, const WideChar* end, Element*& out, char*& text) {
  if (*p >= 0x80 || end - p < 4) return false;
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if ((word & 0xFF80FF80FF80FF80u) != 0) return false;
  // From the word itself: the stores of bytes might otherwise change the units, to the compiler.
  const auto ascii = static_cast<uint32_t>((word & 0xFF) | ((word >> 8) & 0xFF00) |
                                           ((word >> 16) & 0xFF0000) | ((word >> 24) & 0xFF000000));
  std::memcpy(text, &ascii, sizeof ascii);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<Element>((word >> (16 * i)) & 0xFFFF);
  p += 4;
  out += 4;
  text += 4;
  return true;
}

// Narrows UTF-16 units below 0x100 and writes their UTF-8 form in the same pass, into room for
// exactly it.
inline void narrowShortUTF16(const WideChar* p, const WideChar* end, unsigned char* out,
                             char* text) {
  while (p != end) {
    if (takeAsciiUnits(p, end, out, text)) continue;
    const unsigned unit = *p++;
    *out++ = static_cast<unsigned char>(unit);
    if (unit < 0x80) {
      *text++ = static_cast<char>(unit);
    } else {
      encodeSequence<2>(unit, text);
    }
  }
}

// Copies UTF-16 units that hold no surrogate and writes their UTF-8 form in the same pass, into
// room for it and the zero after it.
inline void copyShortUTF16(const WideChar* p, const WideChar* end, WideChar* out, char* text,
                           const char* textEnd) {
  while (p != end) {
    if (takeAsciiUnits(p, end, out, text)) continue;
    *out++ = *p;
    encodeUTF8Step(*p++, text, textEnd);
  }
}

// Validates and decodes UTF-16 into room for its units less half its surrogates, and writes the
// UTF-8 form in the same pass; false at the first surrogate that is not the first half of a pair,
// having written no more than that room.
inline bool decodeShortUTF16(const WideChar* p, const WideChar* end, uint32_t* out, char* text,
                             const char* textEnd) {
  while (p != end) {
    if (takeAsciiUnits(p, end, out, text)) continue;
    uint32_t codePoint = *p;
    if (!isSurrogate(codePoint)) {
      ++p;
    } else if (startsPair(p, end)) {
      codePoint = pairCodePoint(codePoint, p[1]);
      p += 2;
    } else {
      return false;
    }
    *out++ = codePoint;
    encodeUTF8Step(codePoint, text, textEnd);
  }
  return true;
}

// Bytes of Latin-1 text from 0x80, which take two bytes in UTF-8.
inline size_t countLatin1High(const unsigned char* text, size_t size) {
  ByteCount high;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    high.add(word & 0x8080808080808080u);
  }
  size_t rest = 0;
  for (; i != size; ++i) rest += text[i] >> 7;
  return high.total() + rest;
}

}  // namespace
}  // namespace KIV::detail

#endif
