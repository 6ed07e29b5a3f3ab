#ifndef KIV_STRINGS_H
#define KIV_STRINGS_H

/// @file
/// Strings that cross the library boundary: bytes, and Unicode text in Latin-1, UTF-8 and UTF-16.

#include <kiv/export.h>

#include <cstddef>
#include <iosfwd>
#include <string>

namespace KIV {

/// One UTF-16 code unit. wchar_t is 16 bits wide on Windows only; elsewhere char16_t keeps the
/// wide text UTF-16 so that it means the same on every platform.
#if defined(_WIN32)
using WideChar = wchar_t;
#else
using WideChar = char16_t;
#endif
/// Wide text: UTF-16 code units on every platform.
using WideString = std::basic_string<WideChar>;

class String_impl;
class UnicodeString_impl;

/// An immutable byte string that crosses the library boundary without exposing std::string's
/// layout. Made by the create factories on the heap and released with destroy().
class KIV_API String {
public:
  /// The empty string.
  static String* create();
  /// Copies every byte, zero bytes included.
  static String* create(const std::string& text);
  /// other must not be null; the copy is independent of it.
  static String* create(const String* other);

  /// Releases the string; the pointer is invalid afterwards.
  void destroy();

  /// The bytes followed by a zero byte, valid until destroy().
  const char* c_str() const;
  /// The number of bytes, zero bytes inside the text included.
  size_t length() const;

  ///@{
  /// The same bytes, zero bytes included.
  bool operator==(const String& other) const;
  bool operator!=(const String& other) const;
  ///@}

  String(const String&) = delete;
  String& operator=(const String&) = delete;

private:
  explicit String(String_impl* impl = nullptr);
  ~String();

  String_impl* m_impl;
};

/// Inserts all bytes as a std::string insertion does: padded to the stream's width with its fill
/// character on the side its adjustment says, and the width reset to 0. text must not be null.
KIV_API std::ostream& operator<<(std::ostream& out, const String* text);

/// Unicode text held as code points, with Latin-1, UTF-8 and UTF-16 views converted on first
/// request and kept until destroy(). Made by the create factories on the heap.
///
/// UTF-8 here is the original six-byte form: values up to 0x7FFFFFFF, surrogate values accepted,
/// overlong forms rejected. A view that cannot represent the text is null; so are all views of a
/// string made from undecodable UTF-16.
///
/// Views are built inside const functions: a string must not be used by two threads at once
/// unless every view they ask for is already built.
class KIV_API UnicodeString {
public:
  /// One code point per byte. Null for empty text.
  static UnicodeString* createFromLatin1String(const std::string& text);
  /// Null for empty text and for any invalid, overlong or truncated sequence.
  static UnicodeString* createFromUTF8String(const std::string& text);
  /// Empty text gives an empty string; an unpaired surrogate gives a string in the invalid state,
  /// whose views are all null. Never null.
  static UnicodeString* createFromWideString(const WideString& text);

  /// Releases the string and every view handed out.
  void destroy();

  /// Zero-terminated views; each call of a view returns the same pointer once it is built.
  /// Null when a code point is 256 or more.
  const char* asLatin1String() const;
  /// The UTF-8 view, in the six-byte form above; null only for a string in the invalid state.
  const char* asUTF8String() const;
  /// Null when the text holds a surrogate value or a value above 0x10FFFF.
  const WideChar* asWideString() const;

  ///@{
  /// Same code points in the same order. Two strings in the invalid state are equal.
  bool operator==(const UnicodeString& other) const;
  bool operator!=(const UnicodeString& other) const;
  ///@}

  UnicodeString(const UnicodeString&) = delete;
  UnicodeString& operator=(const UnicodeString&) = delete;

private:
  explicit UnicodeString(UnicodeString_impl* impl);
  ~UnicodeString();

  UnicodeString_impl* m_impl;
};

}  // namespace KIV

#endif
