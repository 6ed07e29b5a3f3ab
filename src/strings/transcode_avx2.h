#ifndef KIV_SRC_STRINGS_TRANSCODE_AVX2_H
#define KIV_SRC_STRINGS_TRANSCODE_AVX2_H

// The AVX2 kernels that have a file of their own family, for the level's table
// (transcode_avx2.cpp); what each does is in transcoders.def.

#include "simd/features.h"

#if KIV_SIMD_X86

#include "strings/transcode.h"

#include <cstddef>
#include <cstdint>

namespace KIV::detail::avx2 {

// UTF-8 decoding (utf8_decode_avx2.cpp).
bool scanUTF8(const unsigned char* text, size_t size, UTF8Shape& shape);
template <class Element>
void decodeUTF8(const unsigned char* text, size_t size, Element* out, size_t length);
bool decodeUTF8InOnePass(const unsigned char* text, size_t size, unsigned char* out,
                         UTF8Shape& shape);

// UTF-8 encoding (utf8_encode_avx2.cpp).
void encodeUTF8(const unsigned char* codePoints, size_t count, char* text, size_t size);
void encodeUTF8(const WideChar* codePoints, size_t count, char* text, size_t size);
void encodeUTF8(const uint32_t* codePoints, size_t count, char* text, size_t size);

// UTF-16 (utf16_avx2.cpp).
bool decodeUTF16InOnePass(const WideChar* units, size_t count, uint32_t* out, UTF16Shape& shape);
size_t encodeUTF16From4(const uint32_t* codePoints, size_t count, WideChar* units, size_t room);

}  // namespace KIV::detail::avx2

#endif

#endif
