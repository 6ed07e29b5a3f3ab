// The AVX2 UTF-8 decoding kernels. UTF-8 is validated 32 bytes at a time by table lookups on the
// nibbles of each byte and the one before it, and decoded in blocks of characters of every
// length: each code point is computed in a lane of its own and the lanes are closed up by a
// permute that a table gives for the pattern of ends. Blocks of ASCII, of three-byte runs and of
// Latin-1 text take shorter ways of their own. Plain steps finish what the blocks leave.
#include "strings/transcode.h"

#if KIV_SIMD_X86

#include "simd/avx2/ops.h"
#include "strings/avx2_steps.h"
#include "strings/scalar_steps.h"
#include "strings/transcode_avx2.h"
#include "strings/vector_steps.h"

#include <immintrin.h>

#include <cstring>

namespace KIV::detail::avx2 {
namespace {

// ---- UTF-8 validation ---------------------------------------------------------------------------

// Faults told by a byte and the one before it, one bit each; the lookups on the earlier byte's
// two nibbles and the later byte's high nibble each give the faults that nibble allows, and a
// fault is there where all three agree.
constexpr unsigned char kTooShort = 0x01;   // a lead byte, then no continuation byte
constexpr unsigned char kTooLong = 0x02;    // ASCII, then a continuation byte
constexpr unsigned char kOverlong3 = 0x04;  // E0, then 80..9F
constexpr unsigned char kSurrogate = 0x08;  // ED, then A0..BF: a surrogate value, accepted
constexpr unsigned char kOverlong2 = 0x10;  // C0 or C1, then a continuation byte
constexpr unsigned char kOverlong4 = 0x20;  // F0, then 80..8F
constexpr unsigned char kFiveOrSix = 0x40;  // F8..FF: left to the plain scan
constexpr unsigned char kTwoContinuations = 0x80;
constexpr unsigned char kAnyPair = kTooShort | kTooLong | kTwoContinuations;

__m256i table16(unsigned char e0, unsigned char e1, unsigned char e2, unsigned char e3,
                unsigned char e4, unsigned char e5, unsigned char e6, unsigned char e7,
                unsigned char e8, unsigned char e9, unsigned char e10, unsigned char e11,
                unsigned char e12, unsigned char e13, unsigned char e14, unsigned char e15) {
  return _mm256_setr_epi8(
      static_cast<char>(e0), static_cast<char>(e1), static_cast<char>(e2), static_cast<char>(e3),
      static_cast<char>(e4), static_cast<char>(e5), static_cast<char>(e6), static_cast<char>(e7),
      static_cast<char>(e8), static_cast<char>(e9), static_cast<char>(e10), static_cast<char>(e11),
      static_cast<char>(e12), static_cast<char>(e13), static_cast<char>(e14),
      static_cast<char>(e15), static_cast<char>(e0), static_cast<char>(e1), static_cast<char>(e2),
      static_cast<char>(e3), static_cast<char>(e4), static_cast<char>(e5), static_cast<char>(e6),
      static_cast<char>(e7), static_cast<char>(e8), static_cast<char>(e9), static_cast<char>(e10),
      static_cast<char>(e11), static_cast<char>(e12), static_cast<char>(e13),
      static_cast<char>(e14), static_cast<char>(e15));
}

// The bytes of `input` moved up by N, the last N of `previous` coming in below.
template <int N>
__m256i before(__m256i input, __m256i previous) {
  return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

__m256i highNibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The largest of 32 bytes.
unsigned char largestOf(__m256i bytes) {
  __m128i v = _mm_max_epu8(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
  return static_cast<unsigned char>(_mm_cvtsi128_si32(v));
}

class UTF8Validator {
public:
  // Checks the 32 bytes of input, which follow those of the last call (or zeros).
  void add(__m256i input) {
    const __m256i prev1 = before<1>(input, m_previous);
    const unsigned char tooLong = kTooLong, cont = kTwoContinuations;
    const unsigned char shortLead = kTooShort;
    const __m256i byte1High = _mm256_shuffle_epi8(
        table16(tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, cont, cont,
                cont, cont, shortLead | kOverlong2, shortLead, shortLead | kOverlong3 | kSurrogate,
                shortLead | kOverlong4 | kFiveOrSix),
        highNibbles(prev1));
    const unsigned char any = kAnyPair;
    const unsigned char high = kAnyPair | kFiveOrSix;
    const __m256i byte1Low = _mm256_shuffle_epi8(
        table16(any | kOverlong2 | kOverlong3 | kOverlong4, any | kOverlong2, any, any, any, any,
                any, any, high, high, high, high, high, high | kSurrogate, high, high),
        _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)));
    const unsigned char notCont = kTooShort | kFiveOrSix;
    const unsigned char contBase = kTooLong | kOverlong2 | kTwoContinuations | kFiveOrSix;
    const __m256i byte2High = _mm256_shuffle_epi8(
        table16(notCont, notCont, notCont, notCont, notCont, notCont, notCont, notCont,
                contBase | kOverlong3 | kOverlong4, contBase | kOverlong3, contBase | kSurrogate,
                contBase | kSurrogate, notCont, notCont, notCont, notCont),
        highNibbles(input));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(byte1High, byte1Low), byte2High);
    // The third and fourth bytes of a sequence must be continuation bytes, where the pair test
    // saw two in a row: what the byte two or three back says and what the pair says must agree.
    const __m256i third = _mm256_subs_epu8(before<2>(input, m_previous), _mm256_set1_epi8(0x60));
    const __m256i fourth = _mm256_subs_epu8(before<3>(input, m_previous), _mm256_set1_epi8(0x70));
    const __m256i required =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    const __m256i faults =
        _mm256_andnot_si256(_mm256_set1_epi8(kSurrogate), _mm256_xor_si256(special, required));
    m_faults = _mm256_or_si256(m_faults, faults);
    m_surrogates = _mm256_or_si256(m_surrogates, special);
    m_largest = _mm256_max_epu8(m_largest, input);
    m_previous = input;
  }

  bool valid() const { return _mm256_testz_si256(m_faults, m_faults) != 0; }
  bool surrogates() const {
    return _mm256_testz_si256(m_surrogates, _mm256_set1_epi8(kSurrogate)) == 0;
  }
  unsigned char largest() const { return largestOf(m_largest); }

private:
  __m256i m_previous = _mm256_setzero_si256();
  __m256i m_faults = _mm256_setzero_si256();
  __m256i m_surrogates = _mm256_setzero_si256();
  __m256i m_largest = _mm256_setzero_si256();
};

// The last `left` bytes (fewer than 32) in a block of zeros, and then a block of zeros: a
// sequence cut short by the end meets a zero, which is no continuation byte. Returns the block.
template <class Validator>
__m256i addLastBytes(Validator& validator, const unsigned char* p, size_t left) {
  unsigned char last[32] = {};
  std::memcpy(last, p, left);
  const __m256i block = load32(last);
  validator.add(block);
  validator.add(_mm256_setzero_si256());
  return block;
}

// The bytes that are not continuation bytes (the signed ones above -65), summed.
__m256i startsOf(__m256i input) {
  return _mm256_cmpgt_epi8(input, _mm256_set1_epi8(static_cast<char>(0xBF)));
}
size_t sumCounters(__m256i counters) {
  return Avx2Ops::sumBytes(counters);
}

}  // namespace

bool scanUTF8(const unsigned char* text, size_t size, UTF8Shape& shape) {
  UTF8Validator validator;
  size_t starts = 0;
  size_t beyondBMP = 0;
  size_t i = 0;
  const __m256i fourByteLead = _mm256_set1_epi8(static_cast<char>(0xF0));
  while (size - i >= 32) {
    // Byte counters count up to 255 blocks before they are summed.
    const size_t blocks = (size - i) / 32 < 255 ? (size - i) / 32 : 255;
    __m256i counters = _mm256_setzero_si256();
    __m256i leads = _mm256_setzero_si256();
    for (size_t b = 0; b < blocks; ++b, i += 32) {
      const __m256i input = load32(text + i);
      validator.add(input);
      counters = _mm256_sub_epi8(counters, startsOf(input));
      leads =
          _mm256_sub_epi8(leads, _mm256_cmpeq_epi8(_mm256_max_epu8(input, fourByteLead), input));
    }
    starts += sumCounters(counters);
    beyondBMP += sumCounters(leads);
  }
  for (size_t k = i; k < size; ++k) {
    starts += !isContinuation(text[k]);
    beyondBMP += text[k] >= 0xF0;
  }
  addLastBytes(validator, text + i, size - i);
  if (!validator.valid()) {
    // Invalid text, or five- and six-byte sequences, which the tables leave out: the plain scan
    // decides.
    return scanUTF8Scalar(text, text + size, shape);
  }
  shape.length = starts;
  shape.beyondBMP = beyondBMP;
  shape.largestByte = validator.largest();
  shape.surrogates = validator.surrogates();
  return true;
}

namespace {

// ---- UTF-8 decoding -----------------------------------------------------------------------------

// Thirty-two ASCII bytes as elements.
void storeAscii(__m256i bytes, unsigned char* out) {
  store32(out, bytes);
}
void storeAscii(__m256i bytes, WideChar* out) {
  store32(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
  store32(out + 16, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
}
void storeAscii(__m256i bytes, uint32_t* out) {
  const __m128i low = _mm256_castsi256_si128(bytes);
  const __m128i high = _mm256_extracti128_si256(bytes, 1);
  store32(out, _mm256_cvtepu8_epi32(low));
  store32(out + 8, _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)));
  store32(out + 16, _mm256_cvtepu8_epi32(high));
  store32(out + 24, _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)));
}

// The code points of the characters that end at eight positions of a block of 16 bytes: in lane
// j, the bytes that end at that position, the last first, are gathered by `gather`; those that
// belong to the character (the continuation bytes before the position and their lead) keep their
// payload bits, and two multiply-adds put the payloads together.
__m256i codePointsEndingAt(__m256i block, __m256i gather) {
  const __m256i bytes = _mm256_shuffle_epi8(block, gather);
  const __m256i continuation = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), bytes);
  // A byte belongs when every byte after it in the lane is a continuation byte.
  const __m256i first = _mm256_set1_epi32(0xFF);
  const __m256i after1 = _mm256_or_si256(_mm256_slli_epi32(continuation, 8), first);
  const __m256i after2 =
      _mm256_and_si256(after1, _mm256_or_si256(_mm256_slli_epi32(after1, 8), first));
  const __m256i belongs = _mm256_and_si256(
      after2, _mm256_or_si256(_mm256_slli_epi32(after2, 16), _mm256_set1_epi32(0xFFFF)));
  // A continuation byte carries six bits; the lead of a sequence that ends k bytes later carries
  // 7 - (k + 1) bits (ASCII, k = 0, seven).
  const __m256i leadBits = _mm256_set1_epi32(0x070F1F7F);
  const __m256i payloadBits =
      _mm256_and_si256(belongs, _mm256_blendv_epi8(leadBits, _mm256_set1_epi8(0x3F), continuation));
  const __m256i payload = _mm256_and_si256(bytes, payloadBits);
  const __m256i pairs = _mm256_maddubs_epi16(payload, _mm256_set1_epi16(0x4001));
  return _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x10000001));
}

// Decodes the characters that end in the 16 bytes at p, which starts a character and is followed
// by at least one more byte, into 16 elements of room at out; `continuations` has a bit for each
// of the 17 bytes. Returns the bytes taken.
template <class Element>
[[gnu::always_inline]] inline size_t decodeBlock(const unsigned char* p, unsigned continuations,
                                                 Element*& out) {
  // A position ends a character where the next byte is no continuation byte.
  const unsigned ends = ~(continuations >> 1) & 0xFFFF;
  const __m256i block = _mm256_broadcastsi128_si256(load16(p));
  const __m256i gatherLow = _mm256_setr_epi8(0, -1, -1, -1, 1, 0, -1, -1, 2, 1, 0, -1, 3, 2, 1, 0,
                                             4, 3, 2, 1, 5, 4, 3, 2, 6, 5, 4, 3, 7, 6, 5, 4);
  const __m256i gatherHigh =
      _mm256_setr_epi8(8, 7, 6, 5, 9, 8, 7, 6, 10, 9, 8, 7, 11, 10, 9, 8, 12, 11, 10, 9, 13, 12, 11,
                       10, 14, 13, 12, 11, 15, 14, 13, 12);
  const __m256i low = codePointsEndingAt(block, gatherLow);
  const __m256i high = codePointsEndingAt(block, gatherHigh);
  storeLanes(keep(low, ends & 0xFF), out);
  out += kKeep.m_count[ends & 0xFF];
  storeLanes(keep(high, ends >> 8), out);
  out += kKeep.m_count[ends >> 8];
  // The last end is among the last four bytes. Where it is the last byte, as in most blocks of
  // alphabetic and BMP text, a branch predicts the next block's start without waiting for the
  // count (Polish 3% faster, CJK words 7%); four-byte text mixes every length, the branch would
  // mispredict on most blocks, and the count is taken without one (the emoji mix 15% faster).
  if (sizeof(Element) < 4 && (ends >> 15) != 0) return 16;
  return static_cast<size_t>(32 - __builtin_clz(ends));
}

template <class Element>
bool hasFiveOrSixByteLeads(const unsigned char* p) {
  if (sizeof(Element) < 4) return false;  // their text has none
  const __m128i bytes = load16(p);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(
             _mm_max_epu8(bytes, _mm_set1_epi8(static_cast<char>(0xF8))), bytes)) != 0;
}

// Text in one script of three-byte characters (CJK) is long runs of them. Valid text whose
// continuation bytes (one bit each in `continuations`) come two after every other byte for 24
// bytes, and not at the 25th, starts with eight of them: each is gathered into a 32-bit lane,
// last byte lowest, and its payload bits are put together there.
template <class Element>
bool decodeThreeByteRun(const unsigned char* p, unsigned continuations, Element*& out) {
  constexpr unsigned kRun = 0xDB6DB6;  // bits 1, 2, 4, 5, ..., 22, 23
  if (sizeof(Element) == 1 || (continuations & 0x1FFFFFF) != kRun) return false;
  const __m256i bytes =
      _mm256_inserti128_si256(_mm256_castsi128_si256(load16(p)), load16(p + 12), 1);
  const __m256i lanes = _mm256_shuffle_epi8(
      bytes, _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2, 1, 0, -1, 5,
                              4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1));
  const __m256i codePoints = _mm256_or_si256(
      _mm256_or_si256(_mm256_and_si256(lanes, _mm256_set1_epi32(0x3F)),
                      _mm256_and_si256(_mm256_srli_epi32(lanes, 2), _mm256_set1_epi32(0xFC0))),
      _mm256_and_si256(_mm256_srli_epi32(lanes, 4), _mm256_set1_epi32(0xF000)));
  storeLanes(codePoints, out);
  out += 8;
  return true;
}

// Of the 32 bytes at a step's start, one bit each: the continuation bytes and those that are no
// ASCII.
struct ByteClasses {
  unsigned m_continuations;
  unsigned m_high;

  static ByteClasses of(__m256i input) {
    return {mask32(_mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), input)),
            mask32(input)};
  }
};

// The classes of 96 bytes, from which the steps that start in the first 64 take theirs with a
// shift. A step's classes then wait for nothing but where it starts, where classes loaded at the
// step's start wait for the load that the step before decided (twice as long a chain, in text of
// mixed lengths the loop's limit). Wider windows, their words picked by the offset, measured
// slower: the pick is a load in the same chain.
class ClassWindow {
public:
  static constexpr size_t kSteps = 64;
  static constexpr size_t kBytes = kSteps + 32;

  explicit ClassWindow(const unsigned char* p) {
    const ByteClasses first = ByteClasses::of(load32(p));
    const ByteClasses second = ByteClasses::of(load32(p + 32));
    const ByteClasses third = ByteClasses::of(load32(p + 64));
    m_continuations = {first.m_continuations | uint64_t{second.m_continuations} << 32,
                       third.m_continuations};
    m_high = {first.m_high | uint64_t{second.m_high} << 32, third.m_high};
  }

  // The classes of the 32 bytes from `offset`, below kSteps.
  ByteClasses at(size_t offset) const { return {m_continuations.at(offset), m_high.at(offset)}; }

private:
  struct Bits {
    uint64_t m_low;
    uint64_t m_high;
    // The shift in two parts, so that an offset of 0 shifts by no more than 63.
    unsigned at(size_t offset) const {
      return static_cast<unsigned>((m_low >> offset) | ((m_high << 1) << (63 - offset)));
    }
  };
  Bits m_continuations{};
  Bits m_high{};
};

// Decodes the characters at p, which starts one in valid text of at least 33 more bytes, into 32
// elements of room at out: a block of ASCII, a run of three-byte characters or the characters
// that end in 16 bytes. Returns the bytes taken, or 0 before five- and six-byte sequences.
// Inlined into both loops (it is most of their work), as the compiler would not do by itself.
template <class Element>
[[gnu::always_inline]] inline size_t decodeStep(const unsigned char* p, ByteClasses classes,
                                                Element*& out) {
  if (classes.m_high == 0) {
    storeAscii(load32(p), out);
    out += 32;
    return 32;
  }
  if (decodeThreeByteRun(p, classes.m_continuations, out)) return 24;
  if (hasFiveOrSixByteLeads<Element>(p)) return 0;
  return decodeBlock(p, classes.m_continuations, out);
}

// The step at p, or where it returns 0, sixteen bytes' worth of plain steps; the bytes taken.
template <class Element>
[[gnu::always_inline]] inline size_t decodeStepOrPlainly(const unsigned char* p,
                                                         const unsigned char* end,
                                                         ByteClasses classes, Element*& out) {
  if (const size_t taken = decodeStep(p, classes, out)) return taken;
  const unsigned char* q = p;
  for (const unsigned char* const stop = p + 16; q < stop;) {
    uint32_t codePoint = 0;
    q += decodeUTF8Step(q, static_cast<size_t>(end - q), codePoint);
    *out++ = static_cast<Element>(codePoint);
  }
  return static_cast<size_t>(q - p);
}

}  // namespace

template <class Element>
void decodeUTF8(const unsigned char* text, size_t size, Element* out, size_t length) {
  const unsigned char* p = text;
  const unsigned char* const end = text + size;
  const Element* const outEnd = out + length;
  // The steps of a window may end up to 32 bytes past its steps' part, and take room for 32
  // elements each. Windows pay in four-byte text, which mixes every length of sequence (the emoji
  // mix's decoding took a fifth less time); in narrower text, whose steps the branch on the last
  // end predicts, the end of each window's loop cost more than it saved (CJK words 12%).
  while (sizeof(Element) == 4 && static_cast<size_t>(end - p) > ClassWindow::kBytes + 32 &&
         outEnd - out >= 32) {
    const ClassWindow window(p);
    size_t at = 0;
    while (at < ClassWindow::kSteps && outEnd - out >= 32) {
      at += decodeStepOrPlainly(p + at, end, window.at(at), out);
    }
    p += at;
  }
  while (end - p > 32 && outEnd - out >= 32) {
    p += decodeStepOrPlainly(p, end, ByteClasses::of(load32(p)), out);
  }
  decodeUTF8Scalar(p, end, out);
}

template void decodeUTF8(const unsigned char* text, size_t size, unsigned char* out, size_t length);
template void decodeUTF8(const unsigned char* text, size_t size, WideChar* out, size_t length);
template void decodeUTF8(const unsigned char* text, size_t size, uint32_t* out, size_t length);

namespace {

// For each 8-bit mask of bytes to keep: the byte shuffle that closes them up.
struct BytePackTable {
  unsigned char m_shuffle[256][8];
};
constexpr BytePackTable makeBytePackTable() {
  BytePackTable table{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned at = 0;
    for (unsigned byte = 0; byte < 8; ++byte) {
      if ((mask >> byte) & 1) table.m_shuffle[mask][at++] = static_cast<unsigned char>(byte);
    }
    for (; at < 8; ++at) table.m_shuffle[mask][at] = 0x80;
  }
  return table;
}
constexpr BytePackTable kBytePack = makeBytePackTable();

// Valid text of code points below 0x100 is ASCII and two-byte sequences led by C2 or C3. Each
// byte that ends a character (all but the leads) becomes its code point, the six payload bits
// of a continuation byte joined by the two of its lead, the byte before (`before` holds the
// byte before each); the leads are closed out. A character cut by the block's end is written by
// the next block. The stores reach 16 bytes past out.
void decodeLatin1Sixteen(__m128i bytes, __m128i before, unsigned char*& out) {
  const __m128i continuation = _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xC0)));
  const __m128i joined =
      _mm_or_si128(_mm_and_si128(_mm_slli_epi16(before, 6), _mm_set1_epi8(static_cast<char>(0xC0))),
                   _mm_and_si128(bytes, _mm_set1_epi8(0x3F)));
  const __m128i codePoints = _mm_blendv_epi8(bytes, joined, continuation);
  const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
  const unsigned leads = high & ~static_cast<unsigned>(_mm_movemask_epi8(continuation));
  const unsigned kept = ~leads & 0xFFFF;
  const auto shuffle = [](unsigned mask) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBytePack.m_shuffle[mask]));
  };
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                   _mm_shuffle_epi8(codePoints, shuffle(kept & 0xFF)));
  out += bitCount(kept & 0xFF);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                   _mm_shuffle_epi8(_mm_srli_si128(codePoints, 8), shuffle(kept >> 8)));
  out += bitCount(kept >> 8);
}

// Decodes the 32 bytes at p, text's first or preceded by the bytes of text before it, into 32
// bytes of room at out. The steps take fixed strides, so that the next load waits for nothing.
void decodeLatin1Block(const unsigned char* text, const unsigned char* p, unsigned char*& out) {
  const __m256i input = load32(p);
  if (mask32(input) == 0) {
    store32(out, input);
    out += 32;
    return;
  }
  const __m128i low = _mm256_castsi256_si128(input);
  decodeLatin1Sixteen(low, p == text ? _mm_slli_si128(low, 1) : load16(p - 1), out);
  decodeLatin1Sixteen(_mm256_extracti128_si256(input, 1), load16(p + 15), out);
}

// Valid UTF-8 of code points below 0x100 is ASCII, the leads C2 and C3 and continuation bytes,
// each continuation byte right after a lead and each lead right before one: a check of a few
// steps a block, where the general validator takes some twenty.
class Latin1Validator {
public:
  // Checks the 32 bytes of input, which follow those of the last call (or zeros).
  void add(__m256i input) {
    const __m256i lead =
        _mm256_cmpeq_epi8(_mm256_and_si256(input, _mm256_set1_epi8(static_cast<char>(0xFE))),
                          _mm256_set1_epi8(static_cast<char>(0xC2)));
    const __m256i continuation =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), input);
    const __m256i fromC0 =
        _mm256_cmpeq_epi8(_mm256_max_epu8(input, _mm256_set1_epi8(static_cast<char>(0xC0))), input);
    m_faults = _mm256_or_si256(
        m_faults, _mm256_or_si256(_mm256_xor_si256(continuation, before<1>(lead, m_previousLead)),
                                  _mm256_andnot_si256(lead, fromC0)));
    m_largest = _mm256_max_epu8(m_largest, input);
    m_previousLead = lead;
  }

  bool valid() const { return _mm256_testz_si256(m_faults, m_faults) != 0; }
  unsigned char largest() const { return largestOf(m_largest); }

private:
  __m256i m_previousLead = _mm256_setzero_si256();
  __m256i m_faults = _mm256_setzero_si256();
  __m256i m_largest = _mm256_setzero_si256();
};

// Faults are looked for once per this many bytes, so that text that turns out wider or damaged
// is given up soon, and the loop, of fixed strides, ends and mispredicts once per as many.
constexpr size_t kStretch = 1024;

}  // namespace

// The blocks are checked and decoded in the same steps; the decoding of a damaged block writes
// no more than a valid one would, and its bytes are given up with the rest.
bool decodeUTF8InOnePass(const unsigned char* text, size_t size, unsigned char* out,
                         UTF8Shape& shape) {
  Latin1Validator validator;
  unsigned char* const start = out;
  const unsigned char* p = text;
  const unsigned char* const end = text + size;
  while (end - p >= 32) {
    const unsigned char* const stop =
        static_cast<size_t>(end - p) >= kStretch ? p + kStretch : end - 31;
    for (; p < stop; p += 32) {
      validator.add(load32(p));
      decodeLatin1Block(text, p, out);
    }
    if (!validator.valid()) return false;
  }
  addLastBytes(validator, p, static_cast<size_t>(end - p));
  if (!validator.valid()) return false;
  // The plain steps start at the character that the blocks cut, if they cut one.
  if (p != text && p[-1] >= 0xC0) --p;
  out = decodeUTF8Scalar(p, end, out);
  shape.length = static_cast<size_t>(out - start);
  shape.largestByte = validator.largest();
  return true;
}

}  // namespace KIV::detail::avx2

#endif
