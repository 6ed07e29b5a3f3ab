#include <kiv/strings.h>

#include "strings/buffer.h"
#include "strings/transcode.h"

#include <cstring>
#include <utility>

namespace KIV {

namespace detail {
namespace {

// A view handed out by the string: either a buffer of its own or, where the view's bytes are
// the stored code points themselves, those.
template <class Unit>
struct View {
  Buffer<Unit> m_owned;
  const Unit* m_data = nullptr;
};

// The code points in the narrowest element that holds them all (see transcode.h), followed by
// one zero element, so that a view whose bytes they are can be handed out as it stands.
struct Storage {
  Buffer<unsigned char> m_bytes;
  unsigned m_width = 1;

  Storage() = default;
  Storage(size_t length, unsigned width) : m_bytes(elements(length, width)), m_width(width) {
    std::memset(m_bytes.get() + length * width, 0, width);
  }

  template <class Element>
  Element* as() const {
    return reinterpret_cast<Element*>(m_bytes.get());
  }

private:
  static size_t elements(size_t length, unsigned width) {
    if (length >= SIZE_MAX / width - 1) throw std::bad_array_new_length();
    return (length + 1) * width;
  }
};

// The width that code points up to `largest` need.
unsigned widthFor(uint32_t largest) {
  return largest < 0x100 ? 1 : largest < 0x10000 ? 2 : 4;
}

}  // namespace
}  // namespace detail

class UnicodeString_impl {
public:
  // The length of a string whose wide input was not UTF-16; it holds no code points.
  static constexpr size_t kInvalid = SIZE_MAX;

  UnicodeString_impl(detail::Storage codePoints, size_t length, bool surrogates)
      : m_codePoints(std::move(codePoints)), m_length(length), m_surrogates(surrogates) {}

  detail::Storage m_codePoints;
  size_t m_length;
  // Whether a surrogate value is among two-byte code points: they then have no wide view.
  bool m_surrogates;
  detail::View<char> m_latin1;
  detail::View<char> m_utf8;
  detail::View<WideChar> m_wide;
};

namespace detail {
namespace {

const unsigned char* bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

UnicodeString_impl* makeImpl(Storage codePoints, size_t length, bool surrogates = false) {
  return new UnicodeString_impl(std::move(codePoints), length, surrogates);
}

// The cached view, built by build(impl, view) on first use. A build that fails leaves the view
// empty, so nothing is kept and the next call tries again.
template <class Unit, class Build>
const Unit* view(const UnicodeString_impl& impl, View<Unit>& cache, Build build) {
  if (cache.m_data == nullptr && impl.m_length != UnicodeString_impl::kInvalid) {
    build(impl, cache);
  }
  return cache.m_data;
}

// One byte per code point is what Latin-1 is, and text of larger code points has none.
void buildLatin1(const UnicodeString_impl& impl, View<char>& latin1) {
  if (impl.m_codePoints.m_width == 1) latin1.m_data = impl.m_codePoints.as<char>();
}

template <class Element>
void encodeUTF8(const UnicodeString_impl& impl, View<char>& utf8,
                size_t (*sizeOf)(const Element*, size_t),
                void (*encode)(const Element*, size_t, char*, size_t)) {
  const Element* codePoints = impl.m_codePoints.as<Element>();
  const size_t size = sizeOf(codePoints, impl.m_length);
  // Code points below 0x80 in bytes are their own UTF-8.
  if (sizeof(Element) == 1 && size == impl.m_length) {
    utf8.m_data = impl.m_codePoints.as<char>();
    return;
  }
  Buffer<char> text(size + 1);
  encode(codePoints, impl.m_length, text.get(), size);
  text.get()[size] = '\0';
  utf8.m_data = text.get();
  utf8.m_owned = std::move(text);
}

void buildUTF8(const UnicodeString_impl& impl, View<char>& utf8) {
  const Transcoder& kernels = transcoder();
  switch (impl.m_codePoints.m_width) {
    case 1:
      return encodeUTF8(impl, utf8, kernels.utf8SizeOf1, kernels.encodeUTF8From1);
    case 2:
      return encodeUTF8(impl, utf8, kernels.utf8SizeOf2, kernels.encodeUTF8From2);
    default:
      return encodeUTF8(impl, utf8, kernels.utf8SizeOf4, kernels.encodeUTF8From4);
  }
}

void buildWide(const UnicodeString_impl& impl, View<WideChar>& wide) {
  const size_t length = impl.m_length;
  switch (impl.m_codePoints.m_width) {
    case 1: {
      Buffer<WideChar> units(length + 1);
      transcoder().widenTo2(impl.m_codePoints.as<unsigned char>(), length, units.get());
      units.get()[length] = 0;
      wide.m_data = units.get();
      wide.m_owned = std::move(units);
      return;
    }
    case 2:
      // Units of their own unless one is a surrogate value, which UTF-16 cannot hold.
      if (!impl.m_surrogates) wide.m_data = impl.m_codePoints.as<WideChar>();
      return;
    default: {
      // Room for a pair per code point; the memory that the text does not need is given back.
      Buffer<WideChar> units(2 * length + 1);
      const size_t count =
          transcoder().encodeUTF16From4(impl.m_codePoints.as<uint32_t>(), length, units.get());
      if (count == kNotUTF16) return;
      units.get()[count] = 0;
      units.shrink(count + 1);
      wide.m_data = units.get();
      wide.m_owned = std::move(units);
    }
  }
}

UnicodeString_impl* decodeUTF8(const std::string& text) {
  const Transcoder& kernels = transcoder();
  UTF8Shape shape;
  if (!kernels.scanUTF8(bytes(text), text.size(), shape)) return nullptr;
  // The largest lead byte tells the largest code point's range: 0xC4 starts 0x100, 0xF0 0x10000.
  const unsigned width = shape.largestByte < 0xC4 ? 1 : shape.largestByte < 0xF0 ? 2 : 4;
  Storage codePoints(shape.length, width);
  if (shape.largestByte < 0x80) {
    std::memcpy(codePoints.as<char>(), text.data(), text.size());
  } else if (width == 1) {
    kernels.decodeUTF8To1(bytes(text), text.size(), codePoints.as<unsigned char>(), shape.length);
  } else if (width == 2) {
    kernels.decodeUTF8To2(bytes(text), text.size(), codePoints.as<WideChar>(), shape.length);
  } else {
    kernels.decodeUTF8To4(bytes(text), text.size(), codePoints.as<uint32_t>(), shape.length);
  }
  return makeImpl(std::move(codePoints), shape.length, width == 2 && shape.surrogates);
}

UnicodeString_impl* decodeUTF16(const WideString& text) {
  const Transcoder& kernels = transcoder();
  UTF16Shape shape;
  if (!kernels.scanUTF16(text.data(), text.size(), shape)) {
    return makeImpl(Storage(), UnicodeString_impl::kInvalid);
  }
  const size_t length = text.size() - shape.pairs;
  const unsigned width = widthFor(shape.pairs != 0 ? 0x10000 : shape.beyondLatin1 ? 0x100 : 0);
  Storage codePoints(length, width);
  if (width == 1) {
    kernels.narrowUTF16(text.data(), text.size(), codePoints.as<unsigned char>());
  } else if (width == 2) {
    std::memcpy(codePoints.as<WideChar>(), text.data(), text.size() * sizeof(WideChar));
  } else {
    kernels.decodeUTF16To4(text.data(), text.size(), codePoints.as<uint32_t>(), length);
  }
  return makeImpl(std::move(codePoints), length);
}

}  // namespace
}  // namespace detail

UnicodeString::UnicodeString(UnicodeString_impl* impl) : m_impl(impl) {}

UnicodeString::~UnicodeString() {
  delete m_impl;
}

UnicodeString* UnicodeString::createFromLatin1String(const std::string& text) {
  if (text.empty()) return nullptr;
  detail::Storage codePoints(text.size(), 1);
  std::memcpy(codePoints.as<char>(), text.data(), text.size());
  return new UnicodeString(detail::makeImpl(std::move(codePoints), text.size()));
}

UnicodeString* UnicodeString::createFromUTF8String(const std::string& text) {
  if (text.empty()) return nullptr;
  UnicodeString_impl* impl = detail::decodeUTF8(text);
  return impl != nullptr ? new UnicodeString(impl) : nullptr;
}

UnicodeString* UnicodeString::createFromWideString(const WideString& text) {
  return new UnicodeString(detail::decodeUTF16(text));
}

void UnicodeString::destroy() {
  delete this;
}

const char* UnicodeString::asLatin1String() const {
  return detail::view(*m_impl, m_impl->m_latin1, detail::buildLatin1);
}

const char* UnicodeString::asUTF8String() const {
  return detail::view(*m_impl, m_impl->m_utf8, detail::buildUTF8);
}

const WideChar* UnicodeString::asWideString() const {
  return detail::view(*m_impl, m_impl->m_wide, detail::buildWide);
}

// The width follows from the largest code point, so equal texts are stored alike and compare
// byte for byte.
bool UnicodeString::operator==(const UnicodeString& other) const {
  const size_t length = m_impl->m_length;
  if (length != other.m_impl->m_length) return false;
  if (length == UnicodeString_impl::kInvalid || length == 0) return true;
  const unsigned width = m_impl->m_codePoints.m_width;
  if (width != other.m_impl->m_codePoints.m_width) return false;
  return std::memcmp(m_impl->m_codePoints.m_bytes.get(), other.m_impl->m_codePoints.m_bytes.get(),
                     length * width) == 0;
}

bool UnicodeString::operator!=(const UnicodeString& other) const {
  return !(*this == other);
}

}  // namespace KIV
