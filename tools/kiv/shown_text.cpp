/*
 * Turns arbitrary bytes into text in which control characters and malformed UTF-8 appear as
 * visible escapes. escapedText() and appendShownText() both go through appendEscaped(), which
 * copies runs of printable ASCII whole and hands whatever stops a run to appendShown(). That
 * function asks utf8Character() whether a well-formed character begins there. It reports at least
 * one byte as taken, so the loop always moves on.
 */
#include "shown_text.h"

namespace KIV::Tool {

namespace {

constexpr std::size_t kLongestShown = 80;
constexpr char kDigits[] = "0123456789abcdef";

bool isContinuationByte(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

void appendByteEscape(std::string& shown, unsigned char c) {
  shown += "\\x";
  // The high half comes first: 0x9B gives "\x9b".
  shown += kDigits[c >> 4];
  shown += kDigits[c & 0xF];
}

void appendCharacterEscape(std::string& shown, char32_t c) {
  shown += "\\u{";
  // Four digits are enough because controlsTheTerminal() picks nothing above U+2069; a larger
  // value would lose its upper digits.
  for (int shift = 12; shift >= 0; shift -= 4) shown += kDigits[(c >> shift) & 0xF];
  shown += '}';
}

bool controlsTheTerminal(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The length of the standard UTF-8 form at bytes[at] (RFC 3629: no overlong form, no surrogate,
// nothing above U+10FFFF), with its value; 0 when there is none.
std::size_t utf8Character(std::string_view bytes, std::size_t at, char32_t& value) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  const unsigned lead = byte(at);
  // 0x80-0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5
  // and up would pass U+10FFFF. ASCII gives 0 too, so the caller must deal with it first.
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  // Tested before any further byte is read, so a character cut off by the end of the view is not
  // read past it.
  if (length == 0 || at + length > bytes.size()) return 0;
  // The mask keeps the lead byte's value bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2
  // 80 A6 the value goes 0x2, 0x80, 0x2026.
  value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuationByte(byte(at + i))) return 0;
    value = value << 6 | (byte(at + i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as
  // overlong.
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// Appends the escaped form of what begins at bytes[at]; the number of bytes it took.
std::size_t appendShown(std::string& shown, std::string_view bytes, std::size_t at,
                        bool keepLineFeeds) {
  const auto c = static_cast<unsigned char>(bytes[at]);
  if (c == '\n' && keepLineFeeds) {
    shown += '\n';
  } else if (c == 0) {
    shown += "\\0";
  } else if (c < 0x20 || c == 0x7F) {
    appendByteEscape(shown, c);
  } else if (c < 0x80) {
    shown += static_cast<char>(c);
  } else {
    char32_t value = 0;
    const std::size_t length = utf8Character(bytes, at, value);
    if (length == 0) {
      appendByteEscape(shown, c);
      // Only the bad byte is taken, since the next one may begin a good character.
      return 1;
    }
    if (controlsTheTerminal(value)) {
      appendCharacterEscape(shown, value);
    } else {
      shown.append(bytes.substr(at, length));
    }
    return length;
  }
  return 1;
}

bool isPlain(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

void appendEscaped(std::string& shown, std::string_view bytes, std::size_t end,
                   bool keepLineFeeds) {
  // Limited to end, so that decoding cannot look beyond the cut.
  const std::string_view text = bytes.substr(0, end);
  for (std::size_t i = 0; i < end;) {
    // Printable ASCII, most of any text, goes in runs.
    std::size_t plain = i;
    while (plain < end && isPlain(static_cast<unsigned char>(text[plain]))) ++plain;
    shown.append(text.substr(i, plain - i));
    i = plain < end ? plain + appendShown(shown, text, plain, keepLineFeeds) : end;
  }
}

}  // namespace

std::string escapedText(std::string_view bytes, bool keepLineFeeds) {
  std::string shown;
  shown.reserve(bytes.size());
  appendEscaped(shown, bytes, bytes.size(), keepLineFeeds);
  return shown;
}

void appendShownText(std::string& shown, std::string_view bytes) {
  std::size_t end = bytes.size();
  if (end > kLongestShown) {
    // bytes[end] is the first byte left out. If it continues a character, the cut moves back to
    // that character's start: one at bytes 79-81 moves it from 80 to 79. The limit counts input
    // bytes, so the escaped text can be longer.
    end = kLongestShown;
    while (end > 0 && isContinuationByte(static_cast<unsigned char>(bytes[end]))) --end;
  }
  appendEscaped(shown, bytes, end, false);
  if (end < bytes.size()) shown += "\xe2\x80\xa6";
}

std::string shownText(std::string_view bytes) {
  std::string shown;
  appendShownText(shown, bytes);
  return shown;
}

}  // namespace KIV::Tool
