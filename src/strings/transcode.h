#ifndef KIV_SRC_STRINGS_TRANSCODE_H
#define KIV_SRC_STRINGS_TRANSCODE_H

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
// storage width: below 0x80 ASCII, up to 0xC3 Latin-1, below 0xF0 the BMP) and whether a
// surrogate value is among them.
struct UTF8Shape {
  size_t length = 0;
  unsigned char largestByte = 0;
  bool surrogates = false;
};

// What a scan of valid UTF-16 learns: the number of surrogate pairs and whether a unit is 0x100
// or more.
struct UTF16Shape {
  size_t pairs = 0;
  bool beyondLatin1 = false;
};

struct Transcoder {
  // False when the text holds an invalid or truncated sequence.
  bool (*scanUTF8)(const unsigned char* text, size_t size, UTF8Shape& shape);
  // Decode valid UTF-8 of `length` code points that all fit the element into out, which has
  // room for exactly them.
  void (*decodeUTF8To1)(const unsigned char* text, size_t size, unsigned char* out, size_t length);
  void (*decodeUTF8To2)(const unsigned char* text, size_t size, WideChar* out, size_t length);
  void (*decodeUTF8To4)(const unsigned char* text, size_t size, uint32_t* out, size_t length);

  // False when a surrogate is not part of a high-low pair.
  bool (*scanUTF16)(const WideChar* units, size_t count, UTF16Shape& shape);
  // Valid UTF-16 whose code points fit the element; out has room for them all: count of them
  // for units below 0x100, `length` when pairs make fewer code points than units.
  void (*narrowUTF16)(const WideChar* units, size_t count, unsigned char* out);
  void (*decodeUTF16To4)(const WideChar* units, size_t count, uint32_t* out, size_t length);

  // The size of the UTF-8 form, and the encoding into exactly that many bytes.
  size_t (*utf8SizeOf1)(const unsigned char* codePoints, size_t count);
  size_t (*utf8SizeOf2)(const WideChar* codePoints, size_t count);
  size_t (*utf8SizeOf4)(const uint32_t* codePoints, size_t count);
  void (*encodeUTF8From1)(const unsigned char* codePoints, size_t count, char* text, size_t size);
  void (*encodeUTF8From2)(const WideChar* codePoints, size_t count, char* text, size_t size);
  void (*encodeUTF8From4)(const uint32_t* codePoints, size_t count, char* text, size_t size);

  // UTF-16 of one-byte code points.
  void (*widenTo2)(const unsigned char* codePoints, size_t count, WideChar* units);
  // UTF-16 of four-byte code points into room for 2 * count units: the number of units, or
  // kNotUTF16 for a surrogate value or a value above 0x10FFFF.
  size_t (*encodeUTF16From4)(const uint32_t* codePoints, size_t count, WideChar* units);
};

constexpr size_t kNotUTF16 = SIZE_MAX;

// The kernels of the level simdLevel() names.
const Transcoder& transcoder();

// Each level's set. The vector sets exist where the build holds them.
extern const Transcoder kScalarTranscoder;
#if KIV_SIMD && (defined(__x86_64__) || defined(_M_X64)) && \
    (defined(__GNUC__) || defined(__clang__))
#define KIV_STRINGS_X86_KERNELS 1
extern const Transcoder kSse2Transcoder;
extern const Transcoder kAvx2Transcoder;
#else
#define KIV_STRINGS_X86_KERNELS 0
#endif

}  // namespace KIV::detail

#endif
