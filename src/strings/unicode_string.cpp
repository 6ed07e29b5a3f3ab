#include <kiv/strings.h>

#include "strings/buffer.h"
#include "strings/latin1.h"
#include "strings/utf16.h"
#include "strings/utf8.h"

#include <algorithm>
#include <utility>

namespace KIV {

class UnicodeString_impl {
public:
  // The length of a string whose wide input was not UTF-16; it holds no code points.
  static constexpr size_t s_invalid = SIZE_MAX;

  UnicodeString_impl(Buffer<uint32_t> codePoints, size_t length)
      : m_codePoints(std::move(codePoints)), m_length(length) {}

  Buffer<uint32_t> m_codePoints;
  size_t m_length;
  Buffer<char> m_latin1;
  Buffer<char> m_utf8;
  Buffer<WideChar> m_wide;
};

namespace {

UnicodeString_impl* makeImpl(Buffer<uint32_t> codePoints, size_t length) {
  return new UnicodeString_impl(std::move(codePoints), length);
}

// The cached view, built by build(codePoints, length) on first use. A build that fails returns
// an empty buffer, so nothing is kept and the next call tries again.
template <class Unit, class Build>
const Unit* view(const UnicodeString_impl& impl, Buffer<Unit>& cache, Build build) {
  if (!cache && impl.m_length != UnicodeString_impl::s_invalid) {
    cache = build(impl.m_codePoints.get(), impl.m_length);
  }
  return cache.get();
}

Buffer<char> buildLatin1(const uint32_t* codePoints, size_t length) {
  Buffer<char> text(length + 1);
  if (!encodeLatin1(codePoints, length, text.get())) return {};
  text.get()[length] = '\0';
  return text;
}

Buffer<char> buildUTF8(const uint32_t* codePoints, size_t length) {
  const size_t size = utf8Size(codePoints, length);
  Buffer<char> text(size + 1);
  encodeUTF8(codePoints, length, text.get(), size);
  text.get()[size] = '\0';
  return text;
}

Buffer<WideChar> buildWide(const uint32_t* codePoints, size_t length) {
  // Room for a pair per code point; the memory that the text does not need is given back.
  Buffer<WideChar> units(2 * length + 1);
  const size_t count = encodeUTF16(codePoints, length, units.get());
  if (count == s_notUTF16) return {};
  units.get()[count] = 0;
  units.shrink(count + 1);
  return units;
}

const unsigned char* bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

UnicodeString::UnicodeString(UnicodeString_impl* impl) : m_impl(impl) {}

UnicodeString::~UnicodeString() {
  delete m_impl;
}

UnicodeString* UnicodeString::createFromLatin1String(const std::string& text) {
  if (text.empty()) return nullptr;
  Buffer<uint32_t> codePoints(text.size());
  decodeLatin1(bytes(text), text.size(), codePoints.get());
  return new UnicodeString(makeImpl(std::move(codePoints), text.size()));
}

UnicodeString* UnicodeString::createFromUTF8String(const std::string& text) {
  if (text.empty()) return nullptr;
  const size_t length = countUTF8CodePoints(bytes(text), text.size());
  Buffer<uint32_t> codePoints(length);
  if (!decodeUTF8(bytes(text), text.size(), codePoints.get(), length)) return nullptr;
  return new UnicodeString(makeImpl(std::move(codePoints), length));
}

UnicodeString* UnicodeString::createFromWideString(const WideString& text) {
  Buffer<uint32_t> codePoints(text.size());
  size_t length = decodeUTF16(text.data(), text.size(), codePoints.get());
  if (length == s_notUTF16) {
    codePoints = {};
    length = UnicodeString_impl::s_invalid;
  } else if (length != 0 && length < text.size()) {
    codePoints.shrink(length);
  }
  return new UnicodeString(makeImpl(std::move(codePoints), length));
}

void UnicodeString::destroy() {
  delete this;
}

const char* UnicodeString::asLatin1String() const {
  return view(*m_impl, m_impl->m_latin1, buildLatin1);
}

const char* UnicodeString::asUTF8String() const {
  return view(*m_impl, m_impl->m_utf8, buildUTF8);
}

const WideChar* UnicodeString::asWideString() const {
  return view(*m_impl, m_impl->m_wide, buildWide);
}

bool UnicodeString::operator==(const UnicodeString& other) const {
  const size_t length = m_impl->m_length;
  if (length != other.m_impl->m_length) return false;
  if (length == UnicodeString_impl::s_invalid) return true;
  const uint32_t* codePoints = m_impl->m_codePoints.get();
  return std::equal(codePoints, codePoints + length, other.m_impl->m_codePoints.get());
}

bool UnicodeString::operator!=(const UnicodeString& other) const {
  return !(*this == other);
}

}  // namespace KIV
