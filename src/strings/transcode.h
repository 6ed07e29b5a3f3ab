#ifndef KIV_SRC_STRINGS_TRANSCODE_H
#define KIV_SRC_STRINGS_TRANSCODE_H

#include "simd/features.h"

#include <kiv/strings.h>

#include <cstddef>
#include <cstdint>

namespace KIV::detail {

// UnicodeString keeps its code points in the narrowest element that holds them all: one byte
// (every code point below 0x100), a UTF-16 unit (below 0x10000) or four bytes. The conversions
// between that storage and the three encodings are the kernels below, in one set per vector
// level; transcoder() hands out the set that simdLevel() chooses.
//
// UTF-8 is the original six-byte form: code points up to 0x7FFFFFFF, surrogate values allowed,
// overlong forms rejected.

// What a scan of valid UTF-8 learns: the number of code points, the largest byte (which tells the
// storage width: below 0x80 ASCII, up to 0xC3 Latin-1, below 0xF0 the BMP), whether a surrogate
// value is among them, and the number of lead bytes from 0xF0 on (each a code point from
// 0x10000, which UTF-16 holds in a pair if it can hold it at all).
struct UTF8Shape {
  size_t length = 0;
  size_t beyondBMP = 0;
  unsigned char largestByte = 0;
  bool surrogates = false;
};

// What decoding valid UTF-16 learns beside the code points: the number of surrogate pairs, and
// the bytes that the UTF-8 form needs beyond one per unit, counted unit by unit (each half of a
// pair counts two, so a pair's four-byte sequence is its units, these, less two).
struct UTF16Shape {
  size_t pairs = 0;
  size_t extraBytes = 0;
};

struct Transcoder {
  // False when the text holds an invalid or truncated sequence.
  bool (*scanUTF8)(const unsigned char* text, size_t size, UTF8Shape& shape);
  // Decode valid UTF-8 of `length` code points that all fit the element into out, which has
  // room for exactly them.
  void (*decodeUTF8To1)(const unsigned char* text, size_t size, unsigned char* out, size_t length);
  void (*decodeUTF8To2)(const unsigned char* text, size_t size, WideChar* out, size_t length);
  void (*decodeUTF8To4)(const unsigned char* text, size_t size, uint32_t* out, size_t length);

  // UTF-16 is narrowed while its units are below 0x100, copied while they are no surrogates, and
  // else scanned and decoded into four bytes. The first two convert the leading units of their
  // kind, add their UTF-8 bytes beyond one per unit to extraBytes, and return how many they
  // converted.
  size_t (*narrowLatin1Units)(const WideChar* units, size_t count, unsigned char* out,
                              size_t& extraBytes);
  size_t (*copyBMPUnits)(const WideChar* units, size_t count, WideChar* out, size_t& extraBytes);
  // False when a surrogate is not part of a high-low pair.
  bool (*scanUTF16)(const WideChar* units, size_t count, UTF16Shape& shape);
  // Valid UTF-16 of `length` code points into room for exactly them.
  void (*decodeUTF16To4)(const WideChar* units, size_t count, uint32_t* out, size_t length);

  // Copies Latin-1 text and returns the number of its bytes at or above 0x80, which take two
  // bytes in UTF-8.
  size_t (*copyLatin1)(const unsigned char* text, size_t size, unsigned char* out);

  // The UTF-8 form, `size` bytes, which the factories measured.
  void (*encodeUTF8From1)(const unsigned char* codePoints, size_t count, char* text, size_t size);
  void (*encodeUTF8From2)(const WideChar* codePoints, size_t count, char* text, size_t size);
  void (*encodeUTF8From4)(const uint32_t* codePoints, size_t count, char* text, size_t size);

  // UTF-16 of one-byte code points.
  void (*widenTo2)(const unsigned char* codePoints, size_t count, WideChar* units);
  // UTF-16 of four-byte code points into room for `room` units, enough for all of them when they
  // are valid: the number of units, or kNotUTF16 for a surrogate value or a value above
  // 0x10FFFF.
  size_t (*encodeUTF16From4)(const uint32_t* codePoints, size_t count, WideChar* units,
                             size_t room);
};

constexpr size_t kNotUTF16 = SIZE_MAX;

// The kernels of the level simdLevel() names.
const Transcoder& transcoder();

// Each level's set. The vector sets exist where the build holds them (simd/features.h).
extern const Transcoder kScalarTranscoder;
#if KIV_SIMD_X86
extern const Transcoder kSse2Transcoder;
extern const Transcoder kAvx2Transcoder;
#endif

}  // namespace KIV::detail

#endif
