#include <kiv/strings.h>

#include "strings/buffer.h"
#include "strings/short_text.h"
#include "strings/transcode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace KIV {

namespace detail {
namespace {

// A view handed out by the string: either a buffer of its own or, where the view's bytes are
// the stored code points themselves or sit in the string's room, those.
template <class Unit>
struct View {
  Buffer<Unit> m_owned;
  const Unit* m_data = nullptr;
};

// The bytes after a string's state in its one allocation, handed out front to back: the code
// points of a short text and the views that are not the stored bytes.
class Room {
public:
  Room() = default;
  Room(unsigned char* start, size_t size) : m_next(start), m_left(size) {}

  // Room for `count` units, or null when they do not fit.
  template <class Unit>
  Unit* take(size_t count) {
    if (count > m_left / sizeof(Unit)) return nullptr;
    const size_t bytes = aligned(count * sizeof(Unit));
    if (bytes > m_left) return nullptr;
    Unit* place = reinterpret_cast<Unit*>(m_next);
    m_next += bytes;
    m_left -= bytes;
    return place;
  }

  // Gives back the room from `place` on, the start of the last piece handed out.
  void giveBack(const void* place) {
    const auto* start = static_cast<const unsigned char*>(place);
    m_left += static_cast<size_t>(m_next - start);
    m_next = const_cast<unsigned char*>(start);
  }

  // What `count` units take of a room: every piece starts where four-byte units may.
  template <class Unit>
  static size_t bytesFor(size_t count) {
    return aligned(count * sizeof(Unit));
  }

private:
  static size_t aligned(size_t bytes) { return (bytes + 3) & ~size_t{3}; }

  unsigned char* m_next = nullptr;
  size_t m_left = 0;
};

// The code points in the narrowest element that holds them all (see transcode.h), followed by
// one zero element, so that a view whose bytes they are can be handed out as it stands: in the
// string's room where they fit, else in a buffer of their own. A conversion may fill room for
// more elements than it keeps, and then keeps what it used.
struct Storage {
  Buffer<unsigned char> m_owned;
  unsigned char* m_bytes = nullptr;
  unsigned m_width = 1;
  size_t m_room = 0;  // bytes

  Storage() = default;
  // Room for `capacity` elements of `width` bytes and a zero element after them.
  Storage(size_t capacity, unsigned width, Room& room)
      : m_bytes(room.take<unsigned char>(bytesFor(capacity, width))),
        m_width(width),
        m_room(bytesFor(capacity, width)) {
    if (m_bytes == nullptr) {
      m_owned = Buffer<unsigned char>(m_room);
      m_bytes = m_owned.get();
    }
  }

  template <class Element>
  Element* as() const {
    return reinterpret_cast<Element*>(m_bytes);
  }

  // Ends the code points after `length` elements, which fit the room, and gives back the room
  // beyond them.
  void finish(size_t length) {
    // A store of the element's size, which a short text's call would otherwise pay a memset for.
    unsigned char* const end = m_bytes + length * m_width;
    if (m_width == 1) {
      *end = 0;
    } else if (m_width == 2) {
      std::memset(end, 0, 2);
    } else {
      std::memset(end, 0, 4);
    }
    // Room of up to a page keeps what it did not use: glibc's realloc splits the block and frees
    // the rest outside its per-thread cache, which took a third of the call for UTF-16 emoji text
    // of 150 units (396 against 287 ns), for a few hundred bytes.
    if (m_owned && (length + 1) * m_width < m_room && m_room > kKeptRoom) {
      m_room = (length + 1) * m_width;
      m_owned.shrink(m_room);
      m_bytes = m_owned.get();
    }
  }

  static constexpr size_t kKeptRoom = 4096;

  static size_t bytesFor(size_t capacity, unsigned width) {
    // SIZE_MAX / width for the widths there are, without a division.
    if (capacity >= (SIZE_MAX >> (width / 2)) - 1) throw std::bad_array_new_length();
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
                     bool surrogates, detail::Room room)
      : m_codePoints(std::move(codePoints)),
        m_length(length),
        m_utf8Size(utf8Size),
        m_beyondBMP(beyondBMP),
        m_surrogates(surrogates),
        m_room(room) {}

  detail::Storage m_codePoints;
  size_t m_length;
  // The size of the UTF-8 form, which every factory learns on its pass over the input.
  size_t m_utf8Size;
  // The number of code points from 0x10000 on: the wide view needs m_length and these units.
  size_t m_beyondBMP;
  // Whether a surrogate value is among two-byte code points: they then have no wide view.
  bool m_surrogates;
  // What is left of the room after the code points, for the views, which are built inside const
  // functions.
  mutable detail::Room m_room;
  detail::View<char> m_latin1;
  detail::View<char> m_utf8;
  detail::View<WideChar> m_wide;
};

namespace detail {
namespace {

const unsigned char* bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

constexpr size_t roundUp(size_t bytes, size_t alignment) {
  return (bytes + alignment - 1) / alignment * alignment;
}

// A string while it is made: one allocation for the UnicodeString, its state and `room` bytes
// after them. A short text keeps its code points and views there, so that the whole string is one
// allocation; a longer one is given no room, and its arrays are buffers of their own, exactly as
// large as they need beyond a page (which lets the heap reuse them; see Storage::finish).
class NewString {
public:
  NewString() = default;
  explicit NewString(size_t room)
      : m_memory(static_cast<unsigned char*>(std::malloc(kRoomAt + room))) {
    if (m_memory == nullptr) throw std::bad_alloc();
    m_room = Room(m_memory + kRoomAt, room);
  }
  NewString(NewString&& other) noexcept
      : m_memory(std::exchange(other.m_memory, nullptr)),
        m_state(std::exchange(other.m_state, nullptr)),
        m_room(other.m_room) {}
  NewString(const NewString&) = delete;
  NewString& operator=(const NewString&) = delete;
  NewString& operator=(NewString&&) = delete;
  ~NewString() {
    if (m_state != nullptr) m_state->~UnicodeString_impl();
    std::free(m_memory);
  }

  // Short texts: a text of at most this many bytes may hold its code points and every view in
  // its block (a line, a label, a file name), when they fit a cached block.
  static constexpr size_t kShortText = 512;
  // The room for pieces of these sizes: all of them when the block stays within the largest size
  // that glibc's per-thread cache keeps on free and hands back on the next malloc (its fastest
  // path, and other heaps' small classes are no smaller), else none.
  static size_t roomFor(size_t bytes) { return bytes <= kLargestCachedBlock - kRoomAt ? bytes : 0; }

  explicit operator bool() const { return m_memory != nullptr; }
  Room& room() { return m_room; }
  // The state once made, for the views that a short text's pass writes with its code points.
  UnicodeString_impl& state() { return *m_state; }

  // The state, with the room that the code points left.
  void make(Storage codePoints, size_t length, size_t utf8Size, size_t beyondBMP = 0,
            bool surrogates = false) {
    m_state = new (m_memory + kStateAt)
        UnicodeString_impl(std::move(codePoints), length, utf8Size, beyondBMP, surrogates, m_room);
  }

  // Where the UnicodeString goes, at the start of the allocation.
  void* memory() const { return m_memory; }
  // The state; the allocation is the caller's now, freed by UnicodeString::destroy().
  UnicodeString_impl* release() {
    m_memory = nullptr;
    return std::exchange(m_state, nullptr);
  }

private:
  static constexpr size_t kStateAt = roundUp(sizeof(UnicodeString), alignof(UnicodeString_impl));
  static constexpr size_t kRoomAt =
      roundUp(kStateAt + sizeof(UnicodeString_impl), alignof(std::uint32_t));
  static constexpr size_t kLargestCachedBlock = 1032;

  unsigned char* m_memory = nullptr;
  UnicodeString_impl* m_state = nullptr;
  Room m_room;
};

// Room for a view of `count` units: in the string's room where it fits, else a buffer of the
// view's own.
template <class Unit>
Unit* viewRoom(const UnicodeString_impl& impl, View<Unit>& view, size_t count) {
  if (Unit* place = impl.m_room.take<Unit>(count)) return place;
  view.m_owned = Buffer<Unit>(count);
  return view.m_owned.get();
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

// The views of short texts take the plain steps inline, which cost less than a kernel's call and
// set-up; longer ones the kernels of the level.
constexpr bool isShortView(size_t bytes) {
  return bytes < kShortKernelText;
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
  char* text = viewRoom(impl, utf8, size + 1);
  const Element* codePoints = impl.m_codePoints.as<Element>();
  if (isShortView(size)) {
    encodeUTF8Scalar(codePoints, codePoints + impl.m_length, text, text + size);
  } else {
    encode(codePoints, impl.m_length, text, size);
  }
  text[size] = '\0';
  utf8.m_data = text;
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
      WideChar* units = viewRoom(impl, wide, length + 1);
      const unsigned char* codePoints = impl.m_codePoints.as<unsigned char>();
      if (isShortView(length)) {
        for (size_t i = 0; i < length; ++i) units[i] = codePoints[i];
      } else {
        transcoder().widenTo2(codePoints, length, units);
      }
      units[length] = 0;
      wide.m_data = units;
      return;
    }
    case 2:
      // Units of their own unless one is a surrogate value, which UTF-16 cannot hold.
      if (!impl.m_surrogates) wide.m_data = impl.m_codePoints.as<WideChar>();
      return;
    default: {
      const size_t room = length + impl.m_beyondBMP + 1;
      WideChar* units = viewRoom(impl, wide, room);
      const uint32_t* codePoints = impl.m_codePoints.as<uint32_t>();
      const size_t count = isShortView(4 * length)
                               ? encodeUTF16Units(codePoints, length, units)
                               : transcoder().encodeUTF16From4(codePoints, length, units, room);
      if (count == kNotUTF16) {
        // Nothing is kept, so that the next call tries again from the same room.
        if (wide.m_owned) {
          wide.m_owned = Buffer<WideChar>();
        } else {
          impl.m_room.giveBack(units);
        }
        return;
      }
      units[count] = 0;
      wide.m_data = units;
    }
  }
}

// The room of a short text: exactly its code points and every view it can have, the wide view
// unless the code points are its units, the UTF-8 view unless they are its bytes.
size_t shortRoom(size_t length, unsigned width, size_t utf8Size, size_t beyondBMP = 0) {
  const size_t wide = width == 2 ? 0 : Room::bytesFor<WideChar>(length + beyondBMP + 1);
  const size_t utf8 = width == 1 && utf8Size == length ? 0 : Room::bytesFor<char>(utf8Size + 1);
  return Room::bytesFor<unsigned char>(Storage::bytesFor(length, width)) + wide + utf8;
}

// A short text is counted, then validated and decoded into its string's room in one pass that
// writes its wide view as well (unless the code points are their own units).
NewString decodeShortUTF8(const std::string& text) {
  const unsigned char* const first = bytes(text);
  const unsigned char* const end = first + text.size();
  const UTF8Count count = countUTF8(first, text.size());
  const size_t length = count.length;
  const unsigned width = count.width;
  NewString string(shortRoom(length, width, text.size(), count.beyondBMP));
  Storage codePoints(length, width, string.room());
  if (width == 2) {
    bool surrogates = false;
    if (!decodeShortUTF8(first, end, length, codePoints.as<WideChar>(), surrogates))
      return NewString();
    codePoints.finish(length);
    string.make(std::move(codePoints), length, text.size(), 0, surrogates);
    return string;
  }
  WideChar* const units = string.room().take<WideChar>(length + count.beyondBMP + 1);
  WideChar* unitsEnd = units + length;
  if (count.ascii) {
    std::memcpy(codePoints.as<char>(), text.data(), text.size());
    for (size_t i = 0; i < length; ++i) units[i] = first[i];
  } else if (width == 1) {
    if (!decodeShortUTF8(first, end, length, codePoints.as<unsigned char>(), units)) {
      return NewString();
    }
  } else {
    unitsEnd = units;
    if (!decodeShortUTF8(first, end, codePoints.as<uint32_t>(), unitsEnd)) return NewString();
    // Without a wide view the room is given back, for the view that may be built after.
    if (unitsEnd == nullptr) string.room().giveBack(units);
  }
  codePoints.finish(length);
  // Overlong forms are rejected, so the text is the UTF-8 form of its code points.
  string.make(std::move(codePoints), length, text.size(), count.beyondBMP);
  if (unitsEnd != nullptr) {
    *unitsEnd = 0;
    string.state().m_wide.m_data = units;
  }
  return string;
}

// Long enough short ASCII text, narrowed by the level's kernel into room for its bytes, which are
// its UTF-8 form too.
NewString narrowShortAscii(const WideChar* units, size_t count) {
  NewString string(shortRoom(count, 1, count));
  Storage codePoints(count, 1, string.room());
  codePoints.finish(count);
  size_t extraBytes = 0;
  transcoderFor(2 * count).narrowLatin1Units(units, count, codePoints.as<unsigned char>(),
                                             extraBytes);
  string.make(std::move(codePoints), count, count);
  return string;
}

// A short text is counted: without surrogates its units are narrowed or copied as they stand,
// else validated and decoded, each in one pass that writes the UTF-8 view as well (unless the
// code points are its bytes), into room of exactly the string's size.
NewString decodeShortUTF16(const WideString& text) {
  const WideChar* const units = text.data();
  const WideChar* const end = units + text.size();
  const size_t count = text.size();
  if (count >= kVectorNarrowUnits && isAsciiUTF16(units, count)) {
    return narrowShortAscii(units, count);
  }
  const UTF16Count shape = countUTF16(units, count);
  // Valid text pairs its surrogates, each pair one code point of four UTF-8 bytes.
  const size_t pairs = shape.surrogates / 2;
  const size_t length = count - pairs;
  const size_t utf8Size = count + shape.extraBytes - 2 * pairs;
  const unsigned width = shape.surrogates != 0 ? 4 : shape.latin1 ? 1 : 2;
  if (shape.surrogates % 2 != 0) {
    NewString invalid(0);
    invalid.make(Storage(), UnicodeString_impl::kInvalid, 0);
    return invalid;
  }
  NewString string(shortRoom(length, width, utf8Size, pairs));
  Storage codePoints(length, width, string.room());
  codePoints.finish(length);
  if (width == 1 && utf8Size == length) {
    unsigned char* out = codePoints.as<unsigned char>();
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(units[i]);
    string.make(std::move(codePoints), length, utf8Size);
    return string;
  }
  char* const utf8 = string.room().take<char>(utf8Size + 1);
  if (width == 1) {
    narrowShortUTF16(units, end, codePoints.as<unsigned char>(), utf8);
  } else if (width == 2) {
    copyShortUTF16(units, end, codePoints.as<WideChar>(), utf8, utf8 + utf8Size);
  } else if (!decodeShortUTF16(units, end, codePoints.as<uint32_t>(), utf8, utf8 + utf8Size)) {
    string.make(Storage(), UnicodeString_impl::kInvalid, 0);
    return string;
  }
  utf8[utf8Size] = '\0';
  string.make(std::move(codePoints), length, utf8Size, pairs);
  string.state().m_utf8.m_data = utf8;
  return string;
}

// A long text whose first bytes hold no code point past Latin-1 is decoded in one validating
// pass where the level has one, into room for a byte per byte, trimmed to the code points after.
// Text that turns out wider (or invalid) is given back, null, for the scan and the decoders,
// which take it from the start again. Wider text is scanned first: decoded into room bounded by
// its bytes, its round trip measured slower than a scan and room of exactly its size.
NewString decodeLongUTF8(const Transcoder& kernels, const std::string& text) {
  constexpr size_t kGuessBytes = 64;
  const unsigned char* const first = bytes(text);
  if (kernels.decodeUTF8InOnePassTo1 == nullptr ||
      std::any_of(first, first + std::min(text.size(), kGuessBytes),
                  [](unsigned char byte) { return byte >= 0xC4; })) {
    return NewString();
  }
  NewString string(NewString::roomFor(SIZE_MAX));
  Storage codePoints(text.size(), 1, string.room());
  UTF8Shape shape;
  if (!kernels.decodeUTF8InOnePassTo1(first, text.size(), codePoints.as<unsigned char>(), shape)) {
    return NewString();
  }
  codePoints.finish(shape.length);
  string.make(std::move(codePoints), shape.length, text.size());
  return string;
}

// A short text's block has room for its code points and every view it can have: the wide view
// unless the code points are its units, the UTF-8 view unless they are its bytes.
NewString decodeUTF8(const std::string& text) {
  if (text.size() <= kShortTextBytes) return decodeShortUTF8(text);
  const Transcoder& kernels = transcoderFor(text.size());
  if (text.size() > NewString::kShortText) {
    if (NewString string = decodeLongUTF8(kernels, text)) return string;
  }
  UTF8Shape shape;
  if (!kernels.scanUTF8(bytes(text), text.size(), shape)) return NewString();
  // The largest lead byte tells the largest code point's range: 0xC4 starts 0x100, 0xF0 0x10000.
  const unsigned width = shape.largestByte < 0xC4 ? 1 : shape.largestByte < 0xF0 ? 2 : 4;
  const size_t length = shape.length;
  const size_t wideRoom = width == 2 ? 0 : Room::bytesFor<WideChar>(length + shape.beyondBMP + 1);
  const size_t utf8Room = shape.largestByte < 0x80 ? 0 : Room::bytesFor<char>(text.size() + 1);
  NewString string(NewString::roomFor(
      text.size() > NewString::kShortText
          ? SIZE_MAX
          : Room::bytesFor<unsigned char>(Storage::bytesFor(length, width)) + wideRoom + utf8Room));
  Storage codePoints(length, width, string.room());
  codePoints.finish(length);
  if (shape.largestByte < 0x80) {
    std::memcpy(codePoints.as<char>(), text.data(), text.size());
  } else if (width == 1) {
    kernels.decodeUTF8To1(bytes(text), text.size(), codePoints.as<unsigned char>(), length);
  } else if (width == 2) {
    kernels.decodeUTF8To2(bytes(text), text.size(), codePoints.as<WideChar>(), length);
  } else {
    kernels.decodeUTF8To4(bytes(text), text.size(), codePoints.as<uint32_t>(), length);
  }
  // Overlong forms are rejected, so the text is the UTF-8 form of its code points.
  string.make(std::move(codePoints), length, text.size(), shape.beyondBMP,
              width == 2 && shape.surrogates);
  return string;
}

// Decoded in the narrowest width first: the units are narrowed into room for bytes as long as
// they are below 0x100; at the first larger unit the text is copied from the start into room for
// units, as long as they are no surrogates; at the first surrogate, which only four-byte text
// holds (or undecodable text), it is scanned from the start and decoded into four bytes per code
// point. Each room is made only when the text needs it, as large as the result beyond a page
// (which lets the heap reuse it rather than map fresh pages), and the passes given up take only
// what came before (in real text, a few characters).
//
// A short text's block has room for the widest attempt (each starts from the same room) and for
// the views after it.
NewString decodeUTF16(const WideString& text) {
  if (2 * text.size() <= kShortTextBytes) return decodeShortUTF16(text);
  const Transcoder& kernels = transcoderFor(2 * text.size());
  const WideChar* units = text.data();
  const size_t count = text.size();
  NewString string(NewString::roomFor(
      count > NewString::kShortText
          ? SIZE_MAX
          : Room::bytesFor<unsigned char>(Storage::bytesFor(count, 4)) +
                Room::bytesFor<WideChar>(count + 1) + Room::bytesFor<char>(3 * count + 1)));
  const Room room = string.room();
  size_t extraBytes = 0;
  {
    Storage latin1(count, 1, string.room());
    if (kernels.narrowLatin1Units(units, count, latin1.as<unsigned char>(), extraBytes) == count) {
      latin1.finish(count);
      string.make(std::move(latin1), count, count + extraBytes);
      return string;
    }
  }
  string.room() = room;
  extraBytes = 0;
  {
    Storage bmp(count, 2, string.room());
    if (kernels.copyBMPUnits(units, count, bmp.as<WideChar>(), extraBytes) == count) {
      bmp.finish(count);
      string.make(std::move(bmp), count, count + extraBytes);
      return string;
    }
  }
  string.room() = room;
  // In one validating pass where the level has one, into room for a code point per unit that is
  // trimmed after; else scanned, and decoded into room of exactly the code points.
  const auto onePass = kernels.decodeUTF16InOnePassTo4;
  UTF16Shape shape;
  Storage wide;
  if (onePass != nullptr) wide = Storage(count, 4, string.room());
  if (onePass != nullptr ? !onePass(units, count, wide.as<uint32_t>(), shape)
                         : !kernels.scanUTF16(units, count, shape)) {
    string.make(Storage(), UnicodeString_impl::kInvalid, 0);
    return string;
  }
  const size_t length = count - shape.pairs;
  if (onePass == nullptr) {
    wide = Storage(length, 4, string.room());
    kernels.decodeUTF16To4(units, count, wide.as<uint32_t>(), length);
  }
  wide.finish(length);
  string.make(std::move(wide), length, count + shape.extraBytes - 2 * shape.pairs, shape.pairs);
  return string;
}

// Room for the code points, the UTF-8 view (at most two bytes each) and the wide view.
NewString copyLatin1(const std::string& text) {
  const size_t size = text.size();
  if (size <= kShortTextBytes) {
    // Counted first, so that the room is exactly the string's size.
    const size_t utf8Size = size + countLatin1High(bytes(text), size);
    NewString string(shortRoom(size, 1, utf8Size));
    Storage codePoints(size, 1, string.room());
    codePoints.finish(size);
    std::memcpy(codePoints.as<char>(), text.data(), size);
    string.make(std::move(codePoints), size, utf8Size);
    return string;
  }
  NewString string(NewString::roomFor(size > NewString::kShortText
                                          ? SIZE_MAX
                                          : Room::bytesFor<unsigned char>(size + 1) +
                                                Room::bytesFor<char>(2 * size + 1) +
                                                Room::bytesFor<WideChar>(size + 1)));
  Storage codePoints(size, 1, string.room());
  codePoints.finish(size);
  const size_t twoByte =
      transcoderFor(size).copyLatin1(bytes(text), size, codePoints.as<unsigned char>());
  string.make(std::move(codePoints), size, size + twoByte);
  return string;
}

}  // namespace
}  // namespace detail

UnicodeString::UnicodeString(UnicodeString_impl* impl) : m_impl(impl) {}

// The object, its state and its room are one allocation (detail::NewString).
UnicodeString::~UnicodeString() {
  m_impl->~UnicodeString_impl();
}

UnicodeString* UnicodeString::createFromLatin1String(const std::string& text) {
  if (text.empty()) return nullptr;
  detail::NewString string = detail::copyLatin1(text);
  void* memory = string.memory();
  return new (memory) UnicodeString(string.release());
}

UnicodeString* UnicodeString::createFromUTF8String(const std::string& text) {
  if (text.empty()) return nullptr;
  detail::NewString string = detail::decodeUTF8(text);
  if (!string) return nullptr;
  void* memory = string.memory();
  return new (memory) UnicodeString(string.release());
}

UnicodeString* UnicodeString::createFromWideString(const WideString& text) {
  detail::NewString string = detail::decodeUTF16(text);
  void* memory = string.memory();
  return new (memory) UnicodeString(string.release());
}

void UnicodeString::destroy() {
  // What the destructor does, without its call through the procedure linkage table.
  m_impl->~UnicodeString_impl();
  std::free(this);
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
  return std::memcmp(m_impl->m_codePoints.m_bytes, other.m_impl->m_codePoints.m_bytes,
                     length * width) == 0;
}

bool UnicodeString::operator!=(const UnicodeString& other) const {
  return !(*this == other);
}

}  // namespace KIV
