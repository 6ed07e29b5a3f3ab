/*
 * Maps encoding names to Encoding values and back, and answers what a converter needs to know
 * about code units and Windows-1252 characters. The two Windows-1252 functions share one table,
 * indexed by byte in one direction and searched in the other. There is no changing state. A new
 * encoding has to be added to the enum, kSpellings, encodingName() and encodingList() alike, and
 * to the unit functions where its units differ.
 */
#include "text_encodings.h"

#include "failure.h"

#include <cctype>

namespace KIV::Tool {

namespace {

// U+FFFF is a noncharacter, so it can mark a hole without clashing with a real entry.
constexpr char16_t kUndefined = 0xFFFF;

// Bytes 0x80-0x9F of Windows-1252; the rest are Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178};

struct Spelling {
  const char* key;  // lower case, without "-" and "_"
  Encoding encoding;
};

constexpr Spelling kSpellings[] = {
    {"utf8", Encoding::kUtf8},
    {"latin1", Encoding::kLatin1},
    {"iso88591", Encoding::kLatin1},
    {"l1", Encoding::kLatin1},
    {"windows1252", Encoding::kWindows1252},
    {"cp1252", Encoding::kWindows1252},
    {"utf16le", Encoding::kUtf16le},
    {"utf16be", Encoding::kUtf16be},
    {"utf16", Encoding::kUtf16},
};

}  // namespace

const char* encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kLatin1:
      return "Latin-1";
    case Encoding::kWindows1252:
      return "Windows-1252";
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf16le:
      return "UTF-16LE";
    case Encoding::kUtf16be:
      return "UTF-16BE";
    case Encoding::kUtf16:
      return "UTF-16";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

Encoding parseEncoding(const std::string& name, const char* option) {
  std::string key;
  for (char c : name) {
    // "Utf_16-LE" becomes "utf16le". The cast to unsigned char matters because tolower is
    // undefined for negative values other than EOF.
    if (c != '-' && c != '_') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const Spelling& spelling : kSpellings) {
    if (key == spelling.key) return spelling.encoding;
  }
  throw UsageError(std::string(option) + ": unknown encoding '" + name +
                   "' (kiv convert -l lists the known ones)");
}

std::string encodingList() {
  return "UTF-8          UTF8\n"
         "UTF-16         UTF16 (with a byte-order mark)\n"
         "UTF-16LE       UTF16LE\n"
         "UTF-16BE       UTF16BE\n"
         "ISO-8859-1     LATIN1, L1\n"
         "WINDOWS-1252   CP1252\n";
}

std::size_t longestCharacter(Encoding encoding) {
  if (encoding == Encoding::kUtf8) return 6;
  return unitSize(encoding) == 2 ? 4 : 1;
}

bool startsCharacter(const char* bytes, std::size_t offset, Encoding encoding) {
  // For UTF-16 this reads two bytes, so both must lie within the buffer.
  const unsigned unit = unitAt(bytes, offset, encoding);
  if (encoding == Encoding::kUtf8) return unit < 0x80 || unit > 0xBF;
  // 0xDC00-0xDFFF are the second halves of surrogate pairs; a first half does begin a character.
  if (unitSize(encoding) == 2) return unit < 0xDC00 || unit > 0xDFFF;
  return true;
}

char16_t windows1252Character(unsigned char byte) {
  // 0x80 gives entry 0, U+20AC; 0xE9 lies outside the table and stands for itself.
  return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t{byte};
}

int windows1252Byte(char16_t character) {
  // U+0080-U+009F are left out, as those bytes mean other characters here; the search finds none
  // of them and the result is -1.
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return character;
  for (int i = 0; i < 32; ++i) {
    // Without the second test U+FFFF would match the first hole and come back as 0x81.
    if (kWindows1252High[i] == character && character != kUndefined) return 0x80 + i;
  }
  return -1;
}

}  // namespace KIV::Tool
