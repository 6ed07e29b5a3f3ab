/*
 * Escapes and shortens input bytes for messages, cutting first, so that the limit counts input
 * bytes and not the longer escaped text.
 */
#include "shown_text.h"

namespace KIV::Tool {

namespace {

constexpr std::size_t kLongestShown = 80;

bool isContinuationByte(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

void appendShown(std::string& shown, unsigned char c) {
  static const char digits[] = "0123456789abcdef";
  if (c == 0) {
    shown += "\\0";
  } else if (c < 0x20 || c == 0x7F) {
    shown += "\\x";
    shown += digits[c >> 4];
    shown += digits[c & 0xF];
  } else {
    shown += static_cast<char>(c);
  }
}

}  // namespace

std::string shownText(std::string_view bytes) {
  std::size_t end = bytes.size();
  if (end > kLongestShown) {
    // Steps back if the first byte cut continues a character: with one spanning bytes 79 and 80,
    // 79 bytes stay.
    end = kLongestShown;
    while (end > 0 && isContinuationByte(static_cast<unsigned char>(bytes[end]))) --end;
  }
  std::string shown;
  for (std::size_t i = 0; i < end; ++i) appendShown(shown, static_cast<unsigned char>(bytes[i]));
  if (end < bytes.size()) shown += "\xe2\x80\xa6";
  return shown;
}

}  // namespace KIV::Tool
