#ifndef KIV_SRC_STRINGS_VECTOR_STEPS_H
#define KIV_SRC_STRINGS_VECTOR_STEPS_H

// The conversion kernels that are one algorithm at every vector width, written once over a
// level's register operations (simd/<level>/ops.h) and included by each level's kernel file,
// which compiles them for its instruction set. The plain steps (scalar_steps.h) finish what a
// block leaves.

#include "strings/scalar_steps.h"
#include "strings/transcode.h"

#include <cstddef>
#include <cstdint>

namespace KIV::detail {
// Internal linkage: each level's file instantiates these for its own instruction set.
namespace {

template <class Ops>
struct VectorSteps {
  using Bytes = typename Ops::Bytes;
  // Elements of each width in one vector.
  static constexpr size_t kBytes = Ops::kBytes;
  static constexpr size_t kUnits = kBytes / 2;
  static constexpr size_t kLanes = kBytes / 4;

  static size_t bitCount(std::uint64_t mask) {
    return static_cast<size_t>(__builtin_popcountll(mask));
  }

  // 16-bit lanes of all ones where the unit is a surrogate.
  static Bytes surrogates(Bytes units) {
    return Ops::equal16(Ops::both(units, Ops::splat16(0xF800)), Ops::splat16(0xD800));
  }

  // The UTF-8 bytes beyond one per unit of UTF-16 text outside the surrogates (see UTF16Shape):
  // two per unit less one for each unit below 0x80 and one for each below 0x800, which 16-bit
  // counters count down (a compare gives -1) and which are summed before they could overflow.
  class ExtraBytes {
  public:
    void add(Bytes units) {
      const Bytes zero = Ops::zero();
      m_counters = Ops::add16(
          m_counters, Ops::add16(Ops::equal16(Ops::template shiftRight16<7>(units), zero),
                                 Ops::equal16(Ops::template shiftRight16<11>(units), zero)));
      m_units += kUnits;
      if (++m_blocks == kBlocksPerSum) sum();
    }

    size_t total() {
      sum();
      return 2 * m_units - m_short;
    }

  private:
    // Each block takes at most two from a counter.
    static constexpr unsigned kBlocksPerSum = 0x3FFF;

    void sum() {
      m_short += static_cast<size_t>(-Ops::sum16(m_counters));
      m_counters = Ops::zero();
      m_blocks = 0;
    }

    Bytes m_counters = Ops::zero();
    size_t m_units = 0;
    size_t m_short = 0;
    unsigned m_blocks = 0;
  };

  // Narrows the leading units below 0x100, adds their UTF-8 bytes beyond one each (those from
  // 0x80) to extraBytes; how many.
  static size_t narrowLatin1Units(const WideChar* units, size_t count, unsigned char* out,
                                  size_t& extraBytes) {
    size_t i = 0;
    for (; count - i >= kBytes; i += kBytes) {
      const Bytes a = Ops::load(units + i);
      const Bytes b = Ops::load(units + i + kUnits);
      if (!Ops::allZero(Ops::both(Ops::either(a, b), Ops::splat16(0xFF00)))) break;
      const Bytes bytes = Ops::narrow16To8(a, b);
      Ops::store(out + i, bytes);
      extraBytes += bitCount(Ops::mask8(bytes));
    }
    return static_cast<size_t>(narrowLatin1Scalar(units + i, units + count, out + i, extraBytes) -
                               units);
  }

  // Copies the leading units that are no surrogates, adds their UTF-8 bytes beyond one each to
  // extraBytes; how many.
  static size_t copyBMPUnits(const WideChar* units, size_t count, WideChar* out,
                             size_t& extraBytes) {
    ExtraBytes extra;
    size_t i = 0;
    for (; count - i >= kUnits; i += kUnits) {
      const Bytes v = Ops::load(units + i);
      if (Ops::mask8(surrogates(v)) != 0) break;
      Ops::store(out + i, v);
      extra.add(v);
    }
    extraBytes += extra.total();
    return static_cast<size_t>(copyBMPScalar(units + i, units + count, out + i, extraBytes) -
                               units);
  }

  // Copies Latin-1 text; the number of its bytes from 0x80, counted by byte counters that are
  // summed every 255 blocks.
  static size_t copyLatin1(const unsigned char* text, size_t size, unsigned char* out) {
    size_t high = 0;
    size_t i = 0;
    while (size - i >= kBytes) {
      const size_t blocks = (size - i) / kBytes < 255 ? (size - i) / kBytes : 255;
      Bytes counters = Ops::zero();
      for (size_t b = 0; b < blocks; ++b, i += kBytes) {
        const Bytes v = Ops::load(text + i);
        Ops::store(out + i, v);
        counters = Ops::sub8(counters, Ops::high8(v));
      }
      high += Ops::sumBytes(counters);
    }
    return high + copyLatin1Scalar(text + i, text + size, out + i);
  }

  // UTF-16 of one-byte code points.
  static void widenTo2(const unsigned char* codePoints, size_t count, WideChar* units) {
    size_t i = 0;
    for (; count - i >= kBytes; i += kBytes) {
      const Bytes v = Ops::load(codePoints + i);
      Ops::store(units + i, Ops::widen8To16Low(v));
      Ops::store(units + i + kUnits, Ops::widen8To16High(v));
    }
    for (; i < count; ++i) units[i] = codePoints[i];
  }

  // Blocks of units outside the surrogates are counted at once; the others unit by unit, where
  // a pair may reach one unit past the block. False when a surrogate is not part of a pair.
  static bool scanUTF16(const WideChar* units, size_t count, UTF16Shape& shape) {
    ExtraBytes extra;
    const WideChar* p = units;
    const WideChar* const end = units + count;
    while (static_cast<size_t>(end - p) >= kUnits) {
      const Bytes v = Ops::load(p);
      if (Ops::mask8(surrogates(v)) == 0) {
        extra.add(v);
        p += kUnits;
        continue;
      }
      for (const WideChar* const stop = p + kUnits; p < stop;) {
        if (!scanUTF16Step(p, end, shape)) return false;
      }
    }
    shape.extraBytes += extra.total();
    return scanUTF16Scalar(p, end, shape);
  }

  // A block of units outside the surrogates as code points, and p and out past it; false, with
  // nothing done, when the block holds a surrogate.
  static bool widenBMPBlock(const WideChar*& p, uint32_t*& out) {
    const Bytes v = Ops::load(p);
    if (Ops::mask8(surrogates(v)) != 0) return false;
    Ops::store(out, Ops::widen16To32Low(v));
    Ops::store(out + kLanes, Ops::widen16To32High(v));
    p += kUnits;
    out += kUnits;
    return true;
  }

  // Valid UTF-16 of `length` code points into room for exactly them; a pair may reach one unit
  // past a block.
  static void decodeUTF16To4(const WideChar* units, size_t count, uint32_t* out, size_t) {
    const WideChar* p = units;
    const WideChar* const end = units + count;
    while (static_cast<size_t>(end - p) >= kUnits) {
      if (widenBMPBlock(p, out)) continue;
      for (const WideChar* const stop = p + kUnits; p < stop;) decodeUTF16Step(p, out);
    }
    decodeUTF16Scalar(p, end, out);
  }

  // ---- Runs of ASCII ----------------------------------------------------------------------------

  // A run is tried only when the element at hand can start one, so text without such runs pays
  // nothing for it. The block is converted whole and then only its leading elements of the run
  // count, so there is no branch on where the run ends; a block longer than most words keeps the
  // branch that follows it (is the run still going?) predictable in text that mixes runs with
  // other characters. A 64-byte level's block is one vector.
  static constexpr size_t kBlock = kBytes > 32 ? kBytes : 32;
  static constexpr size_t kParts = kBlock / kBytes;

  // kBytes elements as bytes, exact where they are ASCII, and the mask of those that are not.
  // Each element is cut to its low seven bits and marked with 0x80 where it is not ASCII, so that
  // narrowing never saturates.
  static Bytes asBytes(const unsigned char* p, std::uint64_t& nonAscii) {
    const Bytes v = Ops::load(p);
    nonAscii = Ops::mask8(v);
    return v;
  }
  static Bytes cutToSeven16(const WideChar* p) {
    const Bytes v = Ops::load(p);
    const Bytes ascii = Ops::equal16(Ops::both(v, Ops::splat16(0xFF80)), Ops::zero());
    return Ops::either(Ops::both(v, Ops::splat16(0x7F)), Ops::butNot(Ops::splat16(0x80), ascii));
  }
  static Bytes asBytes(const WideChar* p, std::uint64_t& nonAscii) {
    const Bytes bytes = Ops::narrow16To8(cutToSeven16(p), cutToSeven16(p + kUnits));
    nonAscii = Ops::mask8(bytes);
    return bytes;
  }
  static Bytes cutToSeven32(const uint32_t* p) {
    const Bytes v = Ops::load(p);
    const Bytes ascii = Ops::equal32(Ops::both(v, Ops::splat32(0xFFFFFF80)), Ops::zero());
    return Ops::either(Ops::both(v, Ops::splat32(0x7F)), Ops::butNot(Ops::splat32(0x80), ascii));
  }
  static Bytes asBytes(const uint32_t* p, std::uint64_t& nonAscii) {
    const Bytes low = Ops::narrow32To16(cutToSeven32(p), cutToSeven32(p + kLanes));
    const Bytes high =
        Ops::narrow32To16(cutToSeven32(p + 2 * kLanes), cutToSeven32(p + 3 * kLanes));
    const Bytes bytes = Ops::narrow16To8(low, high);
    nonAscii = Ops::mask8(bytes);
    return bytes;
  }

  // kBytes bytes written as elements.
  static void storeBytes(Bytes bytes, char* out) { Ops::store(out, bytes); }
  static void storeBytes(Bytes bytes, unsigned char* out) { Ops::store(out, bytes); }
  static void storeBytes(Bytes bytes, WideChar* out) {
    Ops::store(out, Ops::widen8To16Low(bytes));
    Ops::store(out + kUnits, Ops::widen8To16High(bytes));
  }
  static void storeBytes(Bytes bytes, uint32_t* out) {
    const Bytes low = Ops::widen8To16Low(bytes);
    const Bytes high = Ops::widen8To16High(bytes);
    Ops::store(out, Ops::widen16To32Low(low));
    Ops::store(out + kLanes, Ops::widen16To32High(low));
    Ops::store(out + 2 * kLanes, Ops::widen16To32Low(high));
    Ops::store(out + 3 * kLanes, Ops::widen16To32High(high));
  }

  // When *in is ASCII, converts it and the ASCII elements that follow it in its block, and
  // advances in and out past them. False, with nothing done, when *in is not ASCII.
  template <class From, class To>
  static bool convertAscii(const From*& in, const From* end, To*& out, const To* outEnd) {
    if (static_cast<uint32_t>(*in) >= 0x80) return false;
    if (static_cast<size_t>(end - in) < kBlock || static_cast<size_t>(outEnd - out) < kBlock) {
      *out++ = static_cast<To>(*in++);
      return true;
    }
    std::uint64_t nonAscii = 0;
    for (size_t part = 0; part < kParts; ++part) {
      std::uint64_t mask = 0;
      storeBytes(asBytes(in + kBytes * part, mask), out + kBytes * part);
      nonAscii |= mask << (kBytes * part);
    }
    const size_t count = nonAscii == 0 ? kBlock : static_cast<size_t>(__builtin_ctzll(nonAscii));
    in += count;
    out += count;
    return true;
  }

  // Runs of ASCII are counted a vector at a time, the rest one character at a time.
  static bool scanUTF8(const unsigned char* text, size_t size, UTF8Shape& shape) {
    const unsigned char* p = text;
    const unsigned char* const end = text + size;
    while (p != end) {
      if (*p < 0x80 && static_cast<size_t>(end - p) >= kBytes) {
        const std::uint64_t nonAscii = Ops::mask8(Ops::load(p));
        const size_t count =
            nonAscii == 0 ? kBytes : static_cast<size_t>(__builtin_ctzll(nonAscii));
        p += count;
        shape.length += count;
      } else if (!scanUTF8Step(p, end, shape)) {
        return false;
      }
    }
    return true;
  }

  template <class Element>
  static void decodeUTF8(const unsigned char* text, size_t size, Element* out, size_t length) {
    const unsigned char* p = text;
    const unsigned char* const end = text + size;
    const Element* const outEnd = out + length;
    while (p != end) {
      if (convertAscii(p, end, out, outEnd)) continue;
      uint32_t codePoint = 0;
      p += decodeUTF8Step(p, static_cast<size_t>(end - p), codePoint);
      *out++ = static_cast<Element>(codePoint);
    }
  }

  // No runs beyond ASCII.
  struct NoRuns {
    template <class Element>
    static bool encode(const Element*&, const Element*, char*&, const char*) {
      return false;
    }
  };

  // Runs of ASCII a block at a time, runs that `Runs` knows (of three-byte characters, say) its
  // way, and the rest one character at a time.
  template <class Runs, class Element>
  static void encodeUTF8(const Element* codePoints, size_t count, char* text, size_t size) {
    const Element* p = codePoints;
    const Element* const end = codePoints + count;
    char* out = text;
    const char* const outEnd = text + size;
    while (p != end) {
      if (convertAscii(p, end, out, outEnd) || Runs::encode(p, end, out, outEnd)) continue;
      encodeUTF8Step(*p++, out, outEnd);
    }
  }
};

}  // namespace
}  // namespace KIV::detail

#endif
