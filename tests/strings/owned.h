/*
 * Supplies string tests with owning handles, input builders and a UTF-8 encoder to compare the
 * library with. Strings made by the library go straight into handles that release them, while
 * text() copies their views into standard strings that can be compared after the handle is gone.
 */
#ifndef KIV_TESTS_STRINGS_OWNED_H
#define KIV_TESTS_STRINGS_OWNED_H

#include <kiv/strings.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace KIV::Test {

// Releases through the object's own destroy() instead of delete. unique_ptr skips the deleter for
// null, so a failed creation can be held too.
struct Destroy {
  template <class T>
  void operator()(T* object) const {
    object->destroy();
  }
};
using OwnedString = std::unique_ptr<String, Destroy>;
using OwnedUnicode = std::unique_ptr<UnicodeString, Destroy>;

inline OwnedUnicode fromLatin1(const std::string& text) {
  return OwnedUnicode(UnicodeString::createFromLatin1String(text));
}
inline OwnedUnicode fromUTF8(const std::string& text) {
  return OwnedUnicode(UnicodeString::createFromUTF8String(text));
}
inline OwnedUnicode fromWide(const WideString& text) {
  return OwnedUnicode(UnicodeString::createFromWideString(text));
}

// Appending value by value keeps zero bytes, where a plain literal would end at the first one.
inline std::string bytes(std::initializer_list<unsigned> values) {
  std::string text;
  for (unsigned v : values) text += static_cast<char>(v);
  return text;
}

inline WideString units(std::initializer_list<unsigned> values) {
  WideString text;
  for (unsigned v : values) text += static_cast<WideChar>(v);
  return text;
}

// A zero-terminated view read up to its terminator.
inline std::string text(const char* view) {
  // A null view and an empty one give the same result, so a test that must tell them apart checks
  // the pointer first.
  return view != nullptr ? std::string(view) : std::string();
}
inline WideString text(const WideChar* view) {
  return view != nullptr ? WideString(view) : WideString();
}

// UTF-8 in the six-byte form, written independently of the library: the length from the value's
// bit count, then six bits per byte.
inline void appendUTF8(std::string& out, uint32_t c) {
  // Entry i is the first value too large for i + 1 bytes. 0x20AC passes 0x80 and 0x800 but not
  // 0x10000, so its length is 3.
  static const uint32_t limits[] = {0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  int length = 1;
  while (length <= 5 && c >= limits[length - 1]) ++length;
  if (length == 1) {
    out += static_cast<char>(c);
    return;
  }
  // Indexed by length. For 0x20AC the lead byte is 0xE0 | 2 = 0xE2, then 0x82 and 0xAC follow.
  // Values must stay below 0x80000000, or their top bits would run into the mark.
  const unsigned marks[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  out += static_cast<char>(marks[length] | (c >> (6 * (length - 1))));
  for (int shift = 6 * (length - 2); shift >= 0; shift -= 6) {
    out += static_cast<char>(0x80 | ((c >> shift) & 0x3F));
  }
}

inline std::string utf8Of(const std::vector<uint32_t>& codePoints) {
  std::string out;
  for (uint32_t c : codePoints) appendUTF8(out, c);
  return out;
}

}  // namespace KIV::Test

#endif
