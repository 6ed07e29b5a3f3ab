#ifndef KIV_SRC_STRINGS_SCALAR_STEPS_H
#define KIV_SRC_STRINGS_SCALAR_STEPS_H

// The plain C++ conversions, one character at a time. They are the whole of the scalar kernels
// and finish what the vector kernels leave: the ends of the text and the stretches that no
// vector block takes.
//
// Everything here has internal linkage on purpose: the vector kernels include it into files
// compiled for wider instruction sets, and an inline function with external linkage could then
// reach the linker in two versions, of which it may keep the wide one for every caller.

#include "strings/transcode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KIV::detail {
namespace {

inline bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}
inline bool isSurrogate(uint32_t value) {
  return (value & 0xFFFFF800) == 0xD800;
}
inline bool isHighSurrogate(uint32_t value) {
  return (value & 0xFFFFFC00) == 0xD800;
}
inline bool isLowSurrogate(uint32_t value) {
  return (value & 0xFFFFFC00) == 0xDC00;
}
// Whether [p, end), whose first unit is a surrogate, starts with a high-low pair.
inline bool startsPair(const WideChar* p, const WideChar* end) {
  return isHighSurrogate(*p) && end - p >= 2 && isLowSurrogate(p[1]);
}
// The code point of the pair high, low.
inline uint32_t pairCodePoint(uint32_t high, uint32_t low) {
  return ((high - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
}

// True when the eight bytes at p are ASCII.
inline bool isAscii8(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Decodes the sequence of Length bytes that starts at p, of which left are there. The sequence's
// length when it is valid, else 0.
template <int Length>
inline int decodeSequence(const unsigned char* p, size_t left, uint32_t& codePoint) {
  // The smallest value of each length: anything less is an overlong form (the lead bytes 0xC0
  // and 0xC1 included).
  constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  if (left < Length) return 0;
  uint32_t value = p[0] & (0x7Fu >> Length);
  unsigned notContinuation = 0;
  for (int i = 1; i < Length; ++i) {
    notContinuation |= (p[i] & 0xC0u) ^ 0x80u;
    value = (value << 6) | (p[i] & 0x3Fu);
  }
  codePoint = value;
  return notContinuation == 0 && value >= kLeast[Length] ? Length : 0;
}

// The same for a sequence of any length, told by its lead byte.
inline int decodeUTF8Step(const unsigned char* p, size_t left, uint32_t& codePoint) {
  const unsigned char lead = p[0];
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if (lead < 0xC0) return 0;  // a continuation byte
  if (lead < 0xE0) return decodeSequence<2>(p, left, codePoint);
  if (lead < 0xF0) return decodeSequence<3>(p, left, codePoint);
  if (lead < 0xF8) return decodeSequence<4>(p, left, codePoint);
  if (lead < 0xFC) return decodeSequence<5>(p, left, codePoint);
  if (lead < 0xFE) return decodeSequence<6>(p, left, codePoint);
  return 0;
}

// Scans the sequence at p into shape and moves past it; false, with nothing done, when it is
// invalid.
inline bool scanUTF8Step(const unsigned char*& p, const unsigned char* end, UTF8Shape& shape) {
  uint32_t codePoint;
  const int length = decodeUTF8Step(p, static_cast<size_t>(end - p), codePoint);
  if (length == 0) return false;
  if (*p > shape.largestByte) shape.largestByte = *p;
  shape.beyondBMP += *p >= 0xF0;
  shape.surrogates |= isSurrogate(codePoint);
  p += length;
  ++shape.length;
  return true;
}

// Scans [p, end) into shape, which holds what came before p. False for an invalid sequence.
inline bool scanUTF8Scalar(const unsigned char* p, const unsigned char* end, UTF8Shape& shape) {
  while (p != end) {
    if (end - p >= 8 && isAscii8(p)) {
      p += 8;
      shape.length += 8;
    } else if (!scanUTF8Step(p, end, shape)) {
      return false;
    }
  }
  return true;
}

// Decodes valid UTF-8 in [p, end) into out.
template <class Element>
inline Element* decodeUTF8Scalar(const unsigned char* p, const unsigned char* end, Element* out) {
  while (p != end) {
    if (end - p >= 8 && isAscii8(p)) {
      for (int i = 0; i < 8; ++i) out[i] = static_cast<Element>(p[i]);
      p += 8;
      out += 8;
      continue;
    }
    uint32_t codePoint = 0;
    p += decodeUTF8Step(p, static_cast<size_t>(end - p), codePoint);
    *out++ = static_cast<Element>(codePoint);
  }
  return out;
}

// Copies Latin-1 text; the number of its bytes at or above 0x80.
inline size_t copyLatin1Scalar(const unsigned char* p, const unsigned char* end,
                               unsigned char* out) {
  size_t high = 0;
  for (; p != end; ++p) {
    high += *p >> 7;
    *out++ = *p;
  }
  return high;
}

// Writes the sequence of Length bytes for codePoint.
template <int Length>
inline void encodeSequence(uint32_t codePoint, char*& out) {
  constexpr unsigned kMark = (0xFFu << (8 - Length)) & 0xFF;
  out[0] = static_cast<char>(kMark | (codePoint >> (6 * (Length - 1))));
  for (int i = 1; i < Length; ++i) {
    out[i] = static_cast<char>(0x80 | ((codePoint >> (6 * (Length - 1 - i))) & 0x3F));
  }
  out += Length;
}

// Encodes a code point below 0x200000 without branches on its length, storing four bytes of
// which the ones past the sequence are overwritten by what follows. The bytes are laid out as
// for a four-byte sequence and shifted so that a shorter sequence starts at the first; its lead
// then carries only high bits of the code point that fit below its length mark.
inline void encodeUpTo4(uint32_t c, char*& out) {
  const unsigned length = 1u + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
  const uint32_t spread =
      (c >> 18) | ((c >> 12) & 0x3F) << 8 | ((c >> 6) & 0x3F) << 16 | (c & 0x3F) << 24;
  const uint32_t sequence =
      ((spread | 0x80808080u) >> (8 * (4 - length))) | ((0xFF00u >> length) & 0xFF);
  const uint32_t word = length == 1 ? c : sequence;
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * i));
  std::memcpy(out, bytes, sizeof bytes);
  out += length;
}

// Encodes one code point; out has room for its sequence, outEnd is the end of the text.
inline void encodeUTF8Step(uint32_t c, char*& out, const char* outEnd) {
  if (c < 0x200000 && outEnd - out >= 4) {
    encodeUpTo4(c, out);
  } else if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    encodeSequence<2>(c, out);
  } else if (c < 0x10000) {
    encodeSequence<3>(c, out);
  } else if (c < 0x200000) {
    encodeSequence<4>(c, out);
  } else if (c < 0x4000000) {
    encodeSequence<5>(c, out);
  } else {
    encodeSequence<6>(c, out);
  }
}

// Encodes [p, end) at out; outEnd is the end of the whole text.
template <class Element>
inline void encodeUTF8Scalar(const Element* p, const Element* end, char* out, const char* outEnd) {
  while (p != end) {
    if (end - p >= 8 && outEnd - out >= 8) {
      uint32_t seen = 0;
      for (int i = 0; i < 8; ++i) seen |= p[i];
      if (seen < 0x80) {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(p[i]);
        p += 8;
        out += 8;
        continue;
      }
    }
    encodeUTF8Step(*p++, out, outEnd);
  }
}

// The bytes of the UTF-8 form of a UTF-16 unit beyond its first (see UTF16Shape).
inline size_t extraUTF8Bytes(uint32_t unit) {
  return static_cast<size_t>(unit >= 0x80) + (unit >= 0x800);
}

// Narrows the units from p on while they are below 0x100; where it stopped.
inline const WideChar* narrowLatin1Scalar(const WideChar* p, const WideChar* end,
                                          unsigned char* out, size_t& extraBytes) {
  for (; p != end && *p < 0x100; ++p) {
    extraBytes += *p >= 0x80;
    *out++ = static_cast<unsigned char>(*p);
  }
  return p;
}

// Copies the units from p on while they are no surrogates; where it stopped.
inline const WideChar* copyBMPScalar(const WideChar* p, const WideChar* end, WideChar* out,
                                     size_t& extraBytes) {
  for (; p != end && !isSurrogate(*p); ++p) {
    extraBytes += extraUTF8Bytes(*p);
    *out++ = *p;
  }
  return p;
}

// Scans the unit at p, or the pair that starts there, into shape; false, with nothing done, when
// it is a surrogate that is not the first half of a pair.
inline bool scanUTF16Step(const WideChar*& p, const WideChar* end, UTF16Shape& shape) {
  if (!isSurrogate(*p)) {
    shape.extraBytes += extraUTF8Bytes(*p++);
    return true;
  }
  if (!startsPair(p, end)) return false;
  shape.extraBytes += 4;
  ++shape.pairs;
  p += 2;
  return true;
}

inline bool scanUTF16Scalar(const WideChar* p, const WideChar* end, UTF16Shape& shape) {
  while (p != end) {
    if (!scanUTF16Step(p, end, shape)) return false;
  }
  return true;
}

// Decodes the unit at p, or the valid pair that starts there.
inline void decodeUTF16Step(const WideChar*& p, uint32_t*& out) {
  const uint32_t unit = *p;
  if (isHighSurrogate(unit)) {
    *out++ = pairCodePoint(unit, p[1]);
    p += 2;
  } else {
    *out++ = unit;
    ++p;
  }
}

inline void decodeUTF16Scalar(const WideChar* p, const WideChar* end, uint32_t* out) {
  while (p != end) decodeUTF16Step(p, out);
}

// Encodes one code point, always writing two units of which the second counts only for a pair.
// False for a surrogate value or a value above 0x10FFFF.
inline bool encodeUTF16Step(uint32_t c, WideChar*& out) {
  const bool pair = c >= 0x10000;
  const uint32_t offset = c - 0x10000;
  out[0] = static_cast<WideChar>(pair ? 0xD800 + (offset >> 10) : c);
  out[1] = static_cast<WideChar>(0xDC00 + (offset & 0x3FF));
  out += 1 + pair;
  return !isSurrogate(c) && c <= 0x10FFFF;
}

// Encodes [p, end) at out; false as encodeUTF16Step.
inline bool encodeUTF16Scalar(const uint32_t* p, const uint32_t* end, WideChar*& out) {
  bool valid = true;
  for (; p != end && valid; ++p) valid = encodeUTF16Step(*p, out);
  return valid;
}

// The units of count code points at units: how many, or kNotUTF16 as encodeUTF16Step.
inline size_t encodeUTF16Units(const uint32_t* codePoints, size_t count, WideChar* units) {
  WideChar* out = units;
  if (!encodeUTF16Scalar(codePoints, codePoints + count, out)) return kNotUTF16;
  return static_cast<size_t>(out - units);
}

}  // namespace
}  // namespace KIV::detail

#endif
