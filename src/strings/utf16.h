#ifndef KIV_STRINGS_UTF16_H
#define KIV_STRINGS_UTF16_H

#include <kiv/strings.h>

#include <cstddef>
#include <cstdint>

namespace KIV {

// Returned by the UTF-16 converters for text that has no UTF-16 form or is not UTF-16.
constexpr size_t s_notUTF16 = SIZE_MAX;

// Decodes count units into codePoints, which has room for count code points. The number of
// code points written, or s_notUTF16 when a surrogate is not part of a high-low pair.
size_t decodeUTF16(const WideChar* units, size_t count, uint32_t* codePoints);

// Encodes count code points into units, which has room for 2 * count units. The number of units
// written, or s_notUTF16 for a surrogate value or a value above 0x10FFFF.
size_t encodeUTF16(const uint32_t* codePoints, size_t count, WideChar* units);

}  // namespace KIV

#endif
