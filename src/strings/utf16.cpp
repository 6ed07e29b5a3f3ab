#include "strings/utf16.h"

#include "strings/ascii_block.h"

namespace KIV {

namespace {

bool isSurrogate(uint32_t value) { return (value & 0xFFFFF800) == 0xD800; }
bool isHighSurrogate(uint32_t value) { return (value & 0xFFFFFC00) == 0xD800; }
bool isLowSurrogate(uint32_t value) { return (value & 0xFFFFFC00) == 0xDC00; }

// The scalar steps below have no branch that depends on the text: in text that mixes
// characters of different sizes such branches are mispredicted all the time. Each step returns
// false for input the step cannot take, and the loops check that once per step of a block.

// Decodes the unit at p, or the pair that starts there; next is the unit after p, or 0 at the end.
inline bool decodeStep(const WideChar*& p, uint32_t next, uint32_t*& out) {
  const uint32_t unit = *p;
  const bool pair = isHighSurrogate(unit) && isLowSurrogate(next);
  *out++ = pair ? ((unit - 0xD800) << 10) + (next - 0xDC00) + 0x10000 : unit;
  p += 1 + pair;
  return pair || !isSurrogate(unit);
}

// Encodes one code point, always writing two units of which the second counts only for a pair.
inline bool encodeStep(uint32_t c, WideChar*& out) {
  const bool pair = c >= 0x10000;
  const uint32_t offset = c - 0x10000;
  out[0] = static_cast<WideChar>(pair ? 0xD800 + (offset >> 10) : c);
  out[1] = static_cast<WideChar>(0xDC00 + (offset & 0x3FF));
  out += 1 + pair;
  return !isSurrogate(c) && c <= 0x10FFFF;
}

}  // namespace

size_t decodeUTF16(const WideChar* units, size_t count, uint32_t* codePoints) {
  const WideChar* p = units;
  const WideChar* const end = units + count;
  uint32_t* out = codePoints;
  const uint32_t* const outEnd = codePoints + count;
  while (p != end) {
    if (convertAscii(p, end, out, outEnd)) continue;
    const uint32_t next = end - p >= 2 ? p[1] : 0;
    if (!decodeStep(p, next, out)) return s_notUTF16;
  }
  return static_cast<size_t>(out - codePoints);
}

size_t encodeUTF16(const uint32_t* codePoints, size_t count, WideChar* units) {
  const uint32_t* p = codePoints;
  const uint32_t* const end = codePoints + count;
  WideChar* out = units;
  const WideChar* const outEnd = units + 2 * count;
  while (p != end) {
    if (convertAscii(p, end, out, outEnd)) continue;
    if (!encodeStep(*p++, out)) return s_notUTF16;
  }
  return static_cast<size_t>(out - units);
}

}  // namespace KIV
