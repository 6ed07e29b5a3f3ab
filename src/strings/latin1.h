#ifndef KIV_STRINGS_LATIN1_H
#define KIV_STRINGS_LATIN1_H

#include <cstddef>
#include <cstdint>

namespace KIV {

// Every byte is the code point of the same value.
void decodeLatin1(const unsigned char* text, size_t size, uint32_t* codePoints);

// Writes one byte per code point; false when a code point is 256 or more, and what was written
// is then meaningless.
bool encodeLatin1(const uint32_t* codePoints, size_t count, char* text);

}  // namespace KIV

#endif
