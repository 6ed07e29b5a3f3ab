#include "strings/utf16.h"

#include "strings/ascii_block.h"

namespace KIV {

namespace {

bool isSurrogate(uint32_t value) { return (value & 0xFFFFF800) == 0xD800; }
bool isHighSurrogate(uint32_t value) { return (value & 0xFFFFFC00) == 0xD800; }
bool isLowSurrogate(uint32_t value) { return (value & 0xFFFFFC00) == 0xDC00; }

}  // namespace

size_t decodeUTF16(const WideChar* units, size_t count, uint32_t* codePoints) {
  const WideChar* p = units;
  const WideChar* const end = units + count;
  uint32_t* out = codePoints;
  while (p != end) {
    if (copyAscii(p, end, out)) continue;
    const uint32_t unit = *p;
    if (!isSurrogate(unit)) {
      *out++ = unit;
      ++p;
      continue;
    }
    if (!isHighSurrogate(unit) || end - p < 2 || !isLowSurrogate(p[1])) return s_notUTF16;
    *out++ = ((unit - 0xD800) << 10) + (p[1] - 0xDC00u) + 0x10000;
    p += 2;
  }
  return static_cast<size_t>(out - codePoints);
}

size_t encodeUTF16(const uint32_t* codePoints, size_t count, WideChar* units) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  WideChar* out = units;
  while (p != end) {
    if (copyAscii(p, end, out)) continue;
    const uint32_t c = *p++;
    if (c < 0x10000) {
      if (isSurrogate(c)) return s_notUTF16;
      *out++ = static_cast<WideChar>(c);
    } else if (c <= 0x10FFFF) {
      out[0] = static_cast<WideChar>(0xD800 + ((c - 0x10000) >> 10));
      out[1] = static_cast<WideChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
      out += 2;
    } else {
      return s_notUTF16;
    }
  }
  return static_cast<size_t>(out - units);
}

}  // namespace KIV
