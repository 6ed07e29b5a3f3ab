#ifndef KIV_TOOLS_KIV_TEXT_ENCODINGS_H
#define KIV_TOOLS_KIV_TEXT_ENCODINGS_H

#include <cstddef>
#include <string>

namespace KIV::Tool {

// The encodings `kiv convert` reads and writes. kUtf16 is UTF-16 with a byte-order mark: read in
// the order its mark gives (big-endian without one, as Unicode and iconv read it), written
// little-endian after the mark FF FE, as Windows and iconv on x86 write it.
enum class Encoding { kLatin1, kWindows1252, kUtf8, kUtf16le, kUtf16be, kUtf16 };

// The name messages give it ("UTF-16LE").
const char* encodingName(Encoding encoding);

// The encoding of a name as iconv and others spell it (case, "-" and "_" do not count); throws
// UsageError naming the option when there is none.
Encoding parseEncoding(const std::string& name, const char* option);

// One line per encoding: its name and the other spellings taken, for `kiv convert -l`.
std::string encodingList();

// The bytes of one code unit: 2 for UTF-16, else 1. Inline, as unitAt: conversion loops call
// them for every unit.
inline std::size_t unitSize(Encoding encoding) {
  return encoding == Encoding::kUtf16le || encoding == Encoding::kUtf16be ||
                 encoding == Encoding::kUtf16
             ? 2
             : 1;
}

// The code unit at offset (UTF-16 in its byte order; the byte itself otherwise).
inline unsigned unitAt(const char* bytes, std::size_t offset, Encoding encoding) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
  };
  if (encoding == Encoding::kUtf16le) return byte(offset) | byte(offset + 1) << 8;
  if (encoding == Encoding::kUtf16be || encoding == Encoding::kUtf16)
    return byte(offset) << 8 | byte(offset + 1);
  return byte(offset);
}

// The longest encoded form of one character: six bytes of the library's extended UTF-8, a
// surrogate pair.
std::size_t longestCharacter(Encoding encoding);

// Whether a character may begin at the unit at offset.
bool startsCharacter(const char* bytes, std::size_t offset, Encoding encoding);

// The character of a Windows-1252 byte; 0xFFFF for the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which iconv refuses too.
char16_t windows1252Character(unsigned char byte);

// The Windows-1252 byte of a character; -1 when the code page has none.
int windows1252Byte(char16_t character);

}  // namespace KIV::Tool

#endif
