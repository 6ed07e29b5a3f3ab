#ifndef KIV_SRC_STRINGS_TRANSCODE_H
#define KIV_SRC_STRINGS_TRANSCODE_H

#include "simd/features.h"

#include <kiv/strings.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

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

// The kernels of one level, one member each, listed with what they do in transcoders.def.
struct Transcoder {
// A type cannot be put in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KIV_TRANSCODER_KERNEL(member, implementation, signature) \
  std::add_pointer_t<signature> member;
#include "strings/transcoders.def"
#undef KIV_TRANSCODER_KERNEL
  // NOLINTEND(bugprone-macro-parentheses)
};

// The table of one level's file: each member is the function of its implementation's name in
// that file, the overload or template instance that has the member's signature.
//   const Transcoder kSse2Transcoder = {
//   #define KIV_TRANSCODER_KERNEL KIV_TRANSCODER_TABLE_ENTRY
//   #include "strings/transcoders.def"
//   #undef KIV_TRANSCODER_KERNEL
//   };
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KIV_TRANSCODER_TABLE_ENTRY(member, implementation, signature) \
  static_cast<std::add_pointer_t<signature>>(implementation),
// NOLINTEND(bugprone-macro-parentheses)

constexpr size_t kNotUTF16 = SIZE_MAX;

// A level's table takes the kernel of this name from its own namespace where it has one, and this
// null (no such pass: the scan and the decoder serve) where it has none.
constexpr std::nullptr_t decodeUTF16InOnePass = nullptr;

// The kernels of the level simdLevel() names.
const Transcoder& transcoder();

// Each level's set. The vector sets exist where the build holds them (simd/features.h).
extern const Transcoder kScalarTranscoder;
#if KIV_SIMD_X86
extern const Transcoder kSse2Transcoder;
extern const Transcoder kAvx2Transcoder;
extern const Transcoder kAvx512Transcoder;
#endif
#if KIV_SIMD_NEON
extern const Transcoder kNeonTranscoder;
#endif

// The kernels for a text of `bytes` bytes: below kShortKernelText, the plain ones, whose steps
// cost less than a vector kernel's setup and the handling of its last partial block.
constexpr size_t kShortKernelText = 32;
inline const Transcoder& transcoderFor(size_t bytes) {
  return bytes < kShortKernelText ? kScalarTranscoder : transcoder();
}

}  // namespace KIV::detail

#endif
