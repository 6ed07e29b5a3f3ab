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
// one zero element, so that a view whose bytes they are can be handed out as it stands. A
// conversion may fill room for more elements than it keeps, and then keeps what it used.
struct Storage {
  Buffer<unsigned char> m_bytes;
  unsigned m_width = 1;
  size_t m_room = 0;  // bytes

  Storage() = default;
  // Room for `capacity` elements of `width` bytes and a zero element after them.
  Storage(size_t capacity, unsigned width)
      : m_bytes(bytesFor(capacity, width)), m_width(width), m_room(bytesFor(capacity, width)) {}

  template <class Element>
  Element* as() const {
    return reinterpret_cast<Element*>(m_bytes.get());
  }

  // Ends the code points after `length` elements, which fit the room, and gives back the room
  // beyond them.
  void finish(size_t length) {
    std::memset(m_bytes.get() + length * m_width, 0, m_width);
    if ((length + 1) * m_width < m_room) {
      m_room = (length + 1) * m_width;
      m_bytes.shrink(m_room);
    }
  }

private:
  static size_t bytesFor(size_t capacity, unsigned width) {
    if (capacity >= SIZE_MAX / width - 1) throw std::bad_array_new_length();
    return (capacity + 1) * width;
  }
};

}  // namespace
}  // namespace detail

class UnicodeString_impl {
public:
  // The length of a string whose wide input was not UTF-16; it holds no code points.
  static constexpr size_t kInvalid = SIZE_MAX;

  UnicodeString_impl(detail::Storage codePoints, size_t length, size_t utf8Size, size_t beyondBMP,
                     bool surrogates)
      : m_codePoints(std::move(codePoints)),
        m_length(length),
        m_utf8Size(utf8Size),
        m_beyondBMP(beyondBMP),
        m_surrogates(surrogates) {}

  detail::Storage m_codePoints;
  size_t m_length;
  // The size of the UTF-8 form, which every factory learns on its pass over the input.
  size_t m_utf8Size;
  // The number of code points from 0x10000 on: the wide view needs m_length and these units.
  size_t m_beyondBMP;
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

UnicodeString_impl* makeImpl(Storage codePoints, size_t length, size_t utf8Size,
                             size_t beyondBMP = 0, bool surrogates = false) {
  return new UnicodeString_impl(std::move(codePoints), length, utf8Size, beyondBMP, surrogates);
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
                void (*encode)(const Element*, size_t, char*, size_t)) {
  const size_t size = impl.m_utf8Size;
  // Code points below 0x80 in bytes are their own UTF-8.
  if (sizeof(Element) == 1 && size == impl.m_length) {
    utf8.m_data = impl.m_codePoints.as<char>();
    return;
  }
  Buffer<char> text(size + 1);
  encode(impl.m_codePoints.as<Element>(), impl.m_length, text.get(), size);
  text.get()[size] = '\0';
  utf8.m_data = text.get();
  utf8.m_owned = std::move(text);
}

void buildUTF8(const UnicodeString_impl& impl, View<char>& utf8) {
  const Transcoder& kernels = transcoder();
  switch (impl.m_codePoints.m_width) {
    case 1:
      return encodeUTF8(impl, utf8, kernels.encodeUTF8From1);
    case 2:
      return encodeUTF8(impl, utf8, kernels.encodeUTF8From2);
    default:
      return encodeUTF8(impl, utf8, kernels.encodeUTF8From4);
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
      const size_t room = length + impl.m_beyondBMP + 1;
      Buffer<WideChar> units(room);
      const size_t count = transcoder().encodeUTF16From4(impl.m_codePoints.as<uint32_t>(), length,
                                                         units.get(), room);
      if (count == kNotUTF16) return;
      units.get()[count] = 0;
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
  codePoints.finish(shape.length);
  if (shape.largestByte < 0x80) {
    std::memcpy(codePoints.as<char>(), text.data(), text.size());
  } else if (width == 1) {
    kernels.decodeUTF8To1(bytes(text), text.size(), codePoints.as<unsigned char>(), shape.length);
  } else if (width == 2) {
    kernels.decodeUTF8To2(bytes(text), text.size(), codePoints.as<WideChar>(), shape.length);
  } else {
    kernels.decodeUTF8To4(bytes(text), text.size(), codePoints.as<uint32_t>(), shape.length);
  }
  // Overlong forms are rejected, so the text is the UTF-8 form of its code points.
  return makeImpl(std::move(codePoints), shape.length, text.size(), shape.beyondBMP,
                  width == 2 && shape.surrogates);
}

// Decoded in the narrowest width first: the units are narrowed into room for bytes as long as
// they are below 0x100; at the first larger unit the text is copied from the start into room for
// units, as long as they are no surrogates; at the first surrogate, which only four-byte text
// holds (or undecodable text), it is scanned from the start and decoded into four bytes per code
// point. Each room is made only when the text needs it, exactly as large as the result (which
// lets the heap reuse it rather than map fresh pages), and the passes given up take only what
// came before (in real text, a few characters).
UnicodeString_impl* decodeUTF16(const WideString& text) {
  const Transcoder& kernels = transcoder();
  const WideChar* units = text.data();
  const size_t count = text.size();
  size_t extraBytes = 0;
  {
    Storage latin1(count, 1);
    if (kernels.narrowLatin1Units(units, count, latin1.as<unsigned char>(), extraBytes) == count) {
      latin1.finish(count);
      return makeImpl(std::move(latin1), count, count + extraBytes);
    }
  }
  extraBytes = 0;
  {
    Storage bmp(count, 2);
    if (kernels.copyBMPUnits(units, count, bmp.as<WideChar>(), extraBytes) == count) {
      bmp.finish(count);
      return makeImpl(std::move(bmp), count, count + extraBytes);
    }
  }
  UTF16Shape shape;
  if (!kernels.scanUTF16(units, count, shape)) {
    return makeImpl(Storage(), UnicodeString_impl::kInvalid, 0);
  }
  const size_t length = count - shape.pairs;
  Storage wide(length, 4);
  wide.finish(length);
  kernels.decodeUTF16To4(units, count, wide.as<uint32_t>(), length);
  return makeImpl(std::move(wide), length, count + shape.extraBytes - 2 * shape.pairs, shape.pairs);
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
  codePoints.finish(text.size());
  const size_t twoByte = detail::transcoder().copyLatin1(detail::bytes(text), text.size(),
                                                         codePoints.as<unsigned char>());
  return new UnicodeString(
      detail::makeImpl(std::move(codePoints), text.size(), text.size() + twoByte));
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
