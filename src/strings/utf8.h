#ifndef KIV_STRINGS_UTF8_H
#define KIV_STRINGS_UTF8_H

#include <cstddef>
#include <cstdint>

namespace KIV {

// UTF-8 in its original six-byte form: code points up to 0x7FFFFFFF, surrogate values allowed,
// overlong forms rejected.

// The number of code points that size bytes of valid UTF-8 hold: one per byte that is not a
// continuation byte. For invalid text it bounds what decodeUTF8 writes.
size_t countUTF8CodePoints(const unsigned char* text, size_t size);

// Decodes size bytes into codePoints, which has room for count = countUTF8CodePoints(text, size).
// False for an invalid or truncated sequence; what was written is then meaningless.
bool decodeUTF8(const unsigned char* text, size_t size, uint32_t* codePoints, size_t count);

// The number of bytes that encodeUTF8 writes for these code points.
size_t utf8Size(const uint32_t* codePoints, size_t count);

// Encodes code points below 0x80000000 into size = utf8Size(codePoints, count) bytes; text has
// room for one more, which the terminating zero is to fill.
void encodeUTF8(const uint32_t* codePoints, size_t count, char* text, size_t size);

}  // namespace KIV

#endif
