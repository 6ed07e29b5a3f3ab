#include <kiv/strings.h>

#include "strings/owned.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using KIV::UnicodeString;
using KIV::WideChar;
using KIV::WideString;
using namespace KIV::Test;

TEST(UnicodeString, Latin1AndUTF8OfTheSameTextAreEqual) {
  OwnedUnicode latin1 = fromLatin1(bytes({0x68, 0xE9}));
  // C3 A9 is 0xE9 in UTF-8: 0xC0 | (0xE9 >> 6) gives C3 and 0x80 | (0xE9 & 0x3F) gives A9.
  OwnedUnicode utf8 = fromUTF8(bytes({0x68, 0xC3, 0xA9}));
  ASSERT_TRUE(latin1 && utf8);
  EXPECT_EQ(*latin1, *utf8);
  EXPECT_EQ(text(latin1->asUTF8String()), bytes({0x68, 0xC3, 0xA9}));
  EXPECT_EQ(text(utf8->asLatin1String()), bytes({0x68, 0xE9}));
  EXPECT_EQ(text(utf8->asWideString()), units({0x68, 0xE9}));
}

TEST(UnicodeString, EmptyInput) {
  // Empty input differs by source: Latin-1 and UTF-8 give null, while empty UTF-16 gives an object
  // whose three views are all empty, zero-terminated texts.
  EXPECT_EQ(UnicodeString::createFromLatin1String(""), nullptr);
  EXPECT_EQ(UnicodeString::createFromUTF8String(""), nullptr);
  OwnedUnicode empty = fromWide(WideString());
  ASSERT_TRUE(empty);
  ASSERT_NE(empty->asLatin1String(), nullptr);
  ASSERT_NE(empty->asUTF8String(), nullptr);
  ASSERT_NE(empty->asWideString(), nullptr);
  EXPECT_EQ(empty->asLatin1String()[0], '\0');
  EXPECT_EQ(empty->asUTF8String()[0], '\0');
  EXPECT_EQ(empty->asWideString()[0], 0);
  EXPECT_EQ(*empty, *fromWide(WideString()));
}

TEST(UnicodeString, EmojiBecomesASurrogatePairAndHasNoLatin1View) {
  OwnedUnicode emoji = fromUTF8(bytes({0xF0, 0x9F, 0x98, 0x80}));
  ASSERT_TRUE(emoji);
  const WideChar* wide = emoji->asWideString();
  ASSERT_NE(wide, nullptr);
  // 0x1F600 - 0x10000 is 0xF600; its high ten bits, 0x3D, give D83D and its low ten bits, 0x200,
  // give DE00. Reading three units takes in the terminating zero.
  EXPECT_EQ(WideString(wide, 3), units({0xD83D, 0xDE00, 0}));
  EXPECT_EQ(emoji->asLatin1String(), nullptr);
  // Asked twice, so that a conversion that failed once must report null again on the next call.
  EXPECT_EQ(emoji->asLatin1String(), nullptr);
  EXPECT_EQ(*emoji, *fromWide(units({0xD83D, 0xDE00})));
}

TEST(UnicodeString, RejectsInvalidAndTruncatedUTF8) {
  // An overlong form spends more bytes than its value needs: E0 9F BF carries 0x1F << 6 | 0x3F,
  // which is 0x7FF and fits in two bytes.
  const std::string rejected[] = {
      bytes({0xC0, 0x80}),                    // overlong NUL
      bytes({0xC1, 0xBF}),                    // overlong 0x7F
      bytes({0xE0, 0x80, 0x80}),              // overlong three-byte form
      bytes({0xE0, 0x9F, 0xBF}),              // overlong 0x7FF
      bytes({0xF0, 0x8F, 0xBF, 0xBF}),        // overlong 0xFFFF
      bytes({0xF8, 0x87, 0xBF, 0xBF, 0xBF}),  // overlong 0x1FFFFF
      bytes({0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}),
      bytes({0x80}),  // continuation without lead
      bytes({0xBF}),
      bytes({0xFE}),
      bytes({0xFF}),
      bytes({0x61, 0x80}),
      bytes({0x61, 0xC3}),  // truncated at the end
      bytes({0xE2, 0x82}),
      bytes({0xF0, 0x9F, 0x98}),
      bytes({0xFC, 0x84, 0x80, 0x80, 0x80}),
      bytes({0xC3, 0x41}),                   // lead followed by ASCII
      bytes({0xE2, 0x82, 0xC3, 0xA9}),       // lead followed by another lead
      bytes({0xC3, 0xA9, 0xA9}),             // one continuation too many
      std::string(40, 'a') + bytes({0x80}),  // after a block of ASCII
      std::string(40, 'a') + bytes({0xC3}),
  };
  for (const std::string& input : rejected) {
    EXPECT_EQ(UnicodeString::createFromUTF8String(input), nullptr) << testing::PrintToString(input);
  }
}

TEST(UnicodeString, AcceptsSurrogateValuesWithoutAWideView) {
  // ED A0 80 carries 0xD << 12 | 0x20 << 6, which is 0xD800. The UTF-8 view can give it back, but
  // UTF-16 has no way to write a surrogate value as a character of its own.
  OwnedUnicode surrogate = fromUTF8(bytes({0xED, 0xA0, 0x80}));
  ASSERT_TRUE(surrogate);
  EXPECT_EQ(text(surrogate->asUTF8String()), bytes({0xED, 0xA0, 0x80}));
  EXPECT_EQ(surrogate->asWideString(), nullptr);
  EXPECT_EQ(surrogate->asWideString(), nullptr);
  EXPECT_EQ(surrogate->asLatin1String(), nullptr);
}

TEST(UnicodeString, FiveAndSixByteFormsComeBackUnchanged) {
  // A wide view exists only up to 0x10FFFF, the highest value that a surrogate pair reaches. F4 8F
  // BF BF and F4 90 80 80 are neighbours on the two sides of that limit.
  struct Case {
    std::string utf8;
    bool hasWideView;
  } cases[] = {
      {bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), false},        // 0x200000
      {bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), false},  // 0x4000000
      {bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}), false},  // 0x7FFFFFFF
      {bytes({0xF4, 0x90, 0x80, 0x80}), false},              // 0x110000
      {bytes({0xF7, 0xBF, 0xBF, 0xBF}), false},              // 0x1FFFFF
      {bytes({0xF4, 0x8F, 0xBF, 0xBF}), true},               // 0x10FFFF
  };
  for (const Case& c : cases) {
    OwnedUnicode decoded = fromUTF8(c.utf8);
    ASSERT_TRUE(decoded) << testing::PrintToString(c.utf8);
    EXPECT_EQ(text(decoded->asUTF8String()), c.utf8);
    EXPECT_EQ(decoded->asWideString() != nullptr, c.hasWideView) << testing::PrintToString(c.utf8);
  }
  // Ties utf8Of(), which writes the input of the round-trip tests below, to bytes spelled out by
  // hand.
  EXPECT_EQ(*fromUTF8(bytes({0xF8, 0x88, 0x80, 0x80, 0x80})), *fromUTF8(utf8Of({0x200000})));
  EXPECT_EQ(*fromUTF8(bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80})), *fromUTF8(utf8Of({0x4000000})));
  // The highest pair gives the highest code point: 0x10000 + (0x3FF << 10) + 0x3FF is 0x10FFFF.
  EXPECT_EQ(text(fromWide(units({0xDBFF, 0xDFFF}))->asUTF8String()),
            bytes({0xF4, 0x8F, 0xBF, 0xBF}));
}

TEST(UnicodeString, UnpairedSurrogatesGiveTheInvalidState) {
  // A high surrogate needs a low one right after it. In D800 D800 DC00 the last two units do form
  // a pair, but the first has no partner, and one such unit spoils the whole text.
  const WideString undecodable[] = {
      units({0xD800}),
      units({0xD800, 0x0041}),
      units({0xDC00}),
      units({0x0041, 0xDBFF}),
      units({0xD800, 0xD800, 0xDC00}),
      units({0xDC00, 0xD800}),
      WideString(20, 'a') + units({0xDFFF}),
  };
  // Every invalid object must equal this one, whatever units it came from, and must still differ
  // from an empty text, which also has no characters but does have views.
  OwnedUnicode first = fromWide(undecodable[0]);
  for (const WideString& input : undecodable) {
    OwnedUnicode invalid = fromWide(input);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->asLatin1String(), nullptr);
    EXPECT_EQ(invalid->asUTF8String(), nullptr);
    EXPECT_EQ(invalid->asWideString(), nullptr);
    EXPECT_EQ(*invalid, *first);
    EXPECT_NE(*invalid, *fromWide(WideString()));
    EXPECT_NE(*invalid, *fromWide(units({0x41})));
  }
}

TEST(UnicodeString, ZeroBytesAreCodePoints) {
  // The length is passed because a std::string made from the bare literal would end at the first
  // zero.
  const std::string withZero("a\0b", 3);
  OwnedUnicode latin1 = fromLatin1(withZero);
  OwnedUnicode utf8 = fromUTF8(withZero);
  ASSERT_TRUE(latin1 && utf8);
  EXPECT_EQ(*latin1, *utf8);
  EXPECT_NE(*latin1, *fromLatin1(std::string("a\0c", 3)));
  EXPECT_NE(*latin1, *fromLatin1("a"));
  EXPECT_EQ(*latin1, *fromWide(units({'a', 0, 'b'})));
  // The views hold the whole text; their readers stop at the zero.
  EXPECT_EQ(std::memcmp(utf8->asLatin1String(), "a\0b", 4), 0);
  EXPECT_EQ(std::memcmp(latin1->asUTF8String(), "a\0b", 4), 0);
  // Four units for a text of three: the last is the terminator, the second a zero that belongs to
  // the text.
  EXPECT_EQ(WideString(latin1->asWideString(), 4), units({'a', 0, 'b', 0}));
}

TEST(UnicodeString, ViewsAreBuiltOnceAndCoexist) {
  OwnedUnicode string = fromUTF8(bytes({0x68, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
  ASSERT_TRUE(string);
  // Both pointers are taken before either is checked again, so building the wide view must leave
  // the UTF-8 view where it was.
  const char* utf8 = string->asUTF8String();
  const WideChar* wide = string->asWideString();
  ASSERT_NE(utf8, nullptr);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(string->asUTF8String(), utf8);
  EXPECT_EQ(string->asWideString(), wide);
  EXPECT_EQ(WideString(wide), units({0x68, 0xE9, 0x20AC}));
  // 0x20AC is above 0xFF, so this text has no Latin-1 view even though its other two views exist.
  EXPECT_EQ(string->asLatin1String(), nullptr);

  OwnedUnicode latin1 = fromLatin1(bytes({0xFF, 0x41}));
  const char* view = latin1->asLatin1String();
  EXPECT_EQ(text(view), bytes({0xFF, 0x41}));
  EXPECT_EQ(latin1->asLatin1String(), view);
}

TEST(UnicodeString, EqualityComparesLengthThenCodePoints) {
  EXPECT_NE(*fromLatin1("abc"), *fromLatin1("ab"));
  EXPECT_NE(*fromLatin1("abc"), *fromLatin1("abd"));
  EXPECT_EQ(*fromLatin1("abc"), *fromWide(units({'a', 'b', 'c'})));
  // The two texts differ only in the lowest bit of the last byte: A9 gives 0xE9 and A8 gives 0xE8.
  EXPECT_NE(*fromUTF8(bytes({0xC3, 0xA9})), *fromUTF8(bytes({0xC3, 0xA8})));
  // Calls operator!= on equal texts, which a test with EXPECT_EQ would leave out.
  EXPECT_FALSE(*fromLatin1("abc") != *fromUTF8("abc"));
}

// ASCII is converted in blocks: a letter that is not ASCII at every place in and around one.
TEST(UnicodeString, OtherLettersAtEveryPlaceInARunOfAscii) {
  // The text keeps 70 ASCII letters in all, so the other letter goes from first place to last
  // while the length stays the same.
  for (size_t before = 0; before <= 70; ++before) {
    const std::string ascii(before, 'a'), after(70 - before, 'b');
    OwnedUnicode latin1 = fromLatin1(ascii + bytes({0xE9}) + after);
    OwnedUnicode utf8 = fromUTF8(ascii + bytes({0xC3, 0xA9}) + after);
    WideString wide(ascii.begin(), ascii.end());
    // The wide text gets a surrogate pair where the byte texts get 0xE9, so that a pair is also
    // met at every offset.
    wide += units({0xD83D, 0xDE00});
    wide.append(after.begin(), after.end());
    OwnedUnicode fromUnits = fromWide(wide);
    ASSERT_TRUE(latin1 && utf8 && fromUnits);
    ASSERT_EQ(*latin1, *utf8) << before;
    ASSERT_EQ(text(latin1->asUTF8String()), ascii + bytes({0xC3, 0xA9}) + after) << before;
    ASSERT_EQ(text(utf8->asLatin1String()), ascii + bytes({0xE9}) + after) << before;
    ASSERT_EQ(text(utf8->asWideString()), WideString(ascii.begin(), ascii.end()) + units({0xE9}) +
                                              WideString(after.begin(), after.end()));
    ASSERT_EQ(text(fromUnits->asWideString()), wide) << before;
    ASSERT_EQ(text(fromUnits->asUTF8String()), ascii + bytes({0xF0, 0x9F, 0x98, 0x80}) + after)
        << before;
  }
}

// Runs of ideographs are converted in blocks too: a letter of every other size, and a surrogate
// value, at every place in and around one, which also ends the text at every distance.
TEST(UnicodeString, OtherLettersAtEveryPlaceInARunOfIdeographs) {
  // In UTF-8 0x4E2D takes three bytes, and 0x61, 0xE9, 0x1F600 and 0x4000000 take one, two, four
  // and six. 0xD800 takes three as well, but is a surrogate value.
  for (uint32_t other : {0x61u, 0xE9u, 0xD800u, 0x1F600u, 0x4000000u}) {
    for (size_t before = 0; before <= 70; ++before) {
      std::vector<uint32_t> codePoints(71, 0x4E2D);
      codePoints[before] = other;
      const std::string utf8 = utf8Of(codePoints);
      OwnedUnicode decoded = fromUTF8(utf8);
      ASSERT_TRUE(decoded);
      ASSERT_EQ(text(decoded->asUTF8String()), utf8) << other << " " << before;
      // 0x4000000 lies beyond what UTF-16 can write, so only its UTF-8 round trip is checked.
      if (other == 0x4000000) continue;
      WideString wide(before, 0x4E2D);
      wide += other == 0x1F600 ? units({0xD83D, 0xDE00}) : units({other});
      wide.append(70 - before, 0x4E2D);
      OwnedUnicode fromUnits = fromWide(wide);
      // A lone surrogate fails in both directions: the text decoded from UTF-8 has no wide view,
      // and the same units read as UTF-16 give the invalid state, which has no UTF-8 view.
      if (other == 0xD800) {
        ASSERT_EQ(decoded->asWideString(), nullptr) << before;
        ASSERT_EQ(fromUnits->asUTF8String(), nullptr) << before;
        continue;
      }
      ASSERT_EQ(text(decoded->asWideString()), wide) << other << " " << before;
      ASSERT_EQ(*fromUnits, *decoded) << other << " " << before;
      ASSERT_EQ(text(fromUnits->asUTF8String()), utf8) << other << " " << before;
    }
  }
}

// Every two-byte input is accepted exactly when it is two ASCII bytes or a lead byte 0xC2..0xDF
// followed by a continuation byte.
TEST(UnicodeString, EveryTwoByteInput) {
  for (unsigned b0 = 0; b0 < 256; ++b0) {
    for (unsigned b1 = 0; b1 < 256; ++b1) {
      // Lead bytes C0 and C1 are left out because they could only carry values below 0x80: C1 BF
      // would be 0x7F. That leaves 128 * 128 + 30 * 64 = 18304 valid pairs.
      const bool valid =
          (b0 < 0x80 && b1 < 0x80) || (b0 >= 0xC2 && b0 <= 0xDF && b1 >= 0x80 && b1 <= 0xBF);
      OwnedUnicode decoded = fromUTF8(bytes({b0, b1}));
      ASSERT_EQ(decoded != nullptr, valid) << b0 << " " << b1;
      if (valid) {
        // The length is given because either byte may be zero, where reading up to the terminator
        // would stop early.
        ASSERT_EQ(std::string(decoded->asUTF8String(), 2), bytes({b0, b1}));
      }
    }
  }
}

namespace {

// Deterministic on every platform: the standard distributions are not.
class Values {
public:
  explicit Values(uint32_t seed) : m_engine(seed) {}
  // The bound is a divisor and must not be 0. The result lies in 0..bound - 1.
  uint32_t below(uint32_t bound) { return static_cast<uint32_t>(m_engine() % bound); }
  // Both ends are included: in(0x20, 0x7E) draws from 95 values. The full 32-bit range must not be
  // asked for, since high - low + 1 would wrap to 0.
  uint32_t in(uint32_t low, uint32_t high) { return low + below(high - low + 1); }

private:
  std::mt19937 m_engine;
};

// Random code points of every UTF-8 length, surrogate values included, with runs of ASCII
// between them so that the block copies run too.
std::vector<uint32_t> randomCodePoints(Values& values, size_t count) {
  // Starts at 1, not 0, because a view read back up to its terminator would be cut at a zero code
  // point.
  static const uint32_t ranges[][2] = {
      {1, 0x7F},           {0x80, 0x7FF},         {0x800, 0xFFFF},
      {0x10000, 0x1FFFFF}, {0x200000, 0x3FFFFFF}, {0x4000000, 0x7FFFFFFF}};
  std::vector<uint32_t> codePoints;
  // A round adds 0 to 11 ASCII letters and then one value from a random range, so the result can
  // be up to 11 longer than count.
  while (codePoints.size() < count) {
    for (uint32_t run = values.below(12); run > 0; --run)
      codePoints.push_back(values.in(0x20, 0x7E));
    const auto& range = ranges[values.below(6)];
    codePoints.push_back(values.in(range[0], range[1]));
  }
  return codePoints;
}

}  // namespace

TEST(UnicodeString, UTF8RoundTripsThroughCodePoints) {
  // Every value at the edge of an encoded length, then random texts.
  std::vector<uint32_t> edges;
  // Each limit is the first value that needs one more byte: 0x7F takes one and 0x80 takes two. Six
  // bytes carry 31 bits, so of the last limit only 0x7FFFFFFF can be encoded.
  for (uint32_t limit : {0x80u, 0x800u, 0x10000u, 0x200000u, 0x4000000u, 0x80000000u}) {
    edges.push_back(limit - 1);
    if (limit < 0x80000000u) edges.push_back(limit);
  }
  edges.insert(edges.end(), {1, 0xD7FF, 0xD800, 0xDFFF, 0xE000, 0x10FFFF, 0x110000});
  Values values(20261222);
  std::vector<std::vector<uint32_t>> texts = {edges};
  for (int i = 0; i < 200; ++i) texts.push_back(randomCodePoints(values, 1 + values.below(40)));

  for (const std::vector<uint32_t>& codePoints : texts) {
    const std::string utf8 = utf8Of(codePoints);
    OwnedUnicode decoded = fromUTF8(utf8);
    ASSERT_TRUE(decoded) << testing::PrintToString(utf8);
    EXPECT_EQ(text(decoded->asUTF8String()), utf8);
  }
}

TEST(UnicodeString, AllUnicodeScalarValuesRoundTrip) {
  std::vector<uint32_t> all;
  // Leaves out zero, since the views are read up to their terminator, and the surrogate values,
  // since a single one would deny the whole text its wide view. 1112063 values remain.
  for (uint32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    all.push_back(c);
  }
  const std::string utf8 = utf8Of(all);
  OwnedUnicode decoded = fromUTF8(utf8);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(text(decoded->asUTF8String()), utf8);
  const WideChar* wide = decoded->asWideString();
  ASSERT_NE(wide, nullptr);
  // Goes back through UTF-16, so the pairs written for values above 0xFFFF must be joined again
  // into the same code points.
  OwnedUnicode again = fromWide(wide);
  EXPECT_EQ(*again, *decoded);
  EXPECT_EQ(text(again->asUTF8String()), utf8);
}

namespace {

// Sizes in bytes around each length at which a conversion changes its path: the plain steps of
// short views, the passes of short texts (and the kernel their ASCII UTF-16 takes from 32 units),
// the vector blocks and the room of one allocation.
const size_t kPathSizes[] = {1,   2,   3,   4,   5,   6,   7,   8,    9,    15,
                             16,  17,  31,  32,  33,  63,  64,  65,   127,  128,
                             129, 255, 256, 257, 511, 512, 513, 1023, 1024, 1025};

// UTF-16 of code points, written independently of the library; false when one has none.
bool utf16Of(const std::vector<uint32_t>& codePoints, WideString& out) {
  out.clear();
  for (uint32_t c : codePoints) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    if (c < 0x10000) {
      out += static_cast<WideChar>(c);
    } else {
      out += static_cast<WideChar>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<WideChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return true;
}

// ASCII letters and, where there is room for it, `letter` first, in the middle or last
// (place 0, 1, 2), so many that the UTF-8 form is `size` bytes.
std::vector<uint32_t> lettersAround(uint32_t letter, size_t size, int place) {
  const size_t letterBytes = utf8Of({letter}).size();
  if (size < letterBytes) return std::vector<uint32_t>(size, 'k');
  const size_t fill = size - letterBytes;
  std::vector<uint32_t> codePoints;
  for (size_t i = 0; i < fill; ++i) codePoints.push_back('a' + static_cast<uint32_t>(i % 26));
  const size_t at = place == 0 ? 0 : place == 1 ? fill / 2 : fill;
  codePoints.insert(codePoints.begin() + static_cast<std::ptrdiff_t>(at), letter);
  return codePoints;
}

template <class Unit>
std::basic_string<Unit> viewOf(const Unit* view, size_t size) {
  if (view == nullptr) return {};
  // The terminator belongs to the view.
  return view[size] == 0 ? std::basic_string<Unit>(view, size) : std::basic_string<Unit>();
}

}  // namespace

// A run of ASCII among ideographs in a short text is copied eight letters at a time where the text
// and the room have eight more: runs of every length to past eight, at every place among
// ideographs, so that the text and the room end at every distance after a run.
TEST(UnicodeString, RunsOfAsciiAtEveryPlaceAmongIdeographs) {
  for (size_t run = 1; run <= 10; ++run) {
    for (size_t before = 0; before <= 36; ++before) {
      std::vector<uint32_t> codePoints(36, 0x4E2D);
      for (size_t i = 0; i < run; ++i) {
        const auto at = static_cast<std::ptrdiff_t>(before + i);
        codePoints.insert(codePoints.begin() + at, 'a' + static_cast<uint32_t>(i));
      }
      const std::string utf8 = utf8Of(codePoints);
      WideString wide;
      ASSERT_TRUE(utf16Of(codePoints, wide));
      OwnedUnicode decoded = fromUTF8(utf8);
      ASSERT_TRUE(decoded);
      const std::string where = std::to_string(run) + " " + std::to_string(before);
      ASSERT_EQ(viewOf(decoded->asWideString(), wide.size()), wide) << where;
      ASSERT_EQ(viewOf(decoded->asUTF8String(), utf8.size()), utf8) << where;
      ASSERT_EQ(*decoded, *fromWide(wide)) << where;
    }
  }
}

// Every kind of letter at the start, in the middle and at the end of texts of each size around a
// change of path, from each encoding that can hold it: the views are the reference encodings and
// the strings are equal.
TEST(UnicodeString, EveryPathAgreesWithThePlainEncodings) {
  const uint32_t letters[] = {'q',    0xE9,    0xFF,    0x100,    0x7FF,    0x4E2D,   0xD800,
                              0xFFFF, 0x10000, 0x1F600, 0x10FFFF, 0x110000, 0x200000, 0x4000000};
  for (size_t size : kPathSizes) {
    for (uint32_t letter : letters) {
      for (int place = 0; place < 3; ++place) {
        const std::vector<uint32_t> codePoints = lettersAround(letter, size, place);
        const std::string utf8 = utf8Of(codePoints);
        const std::string where =
            std::to_string(size) + " " + std::to_string(letter) + " " + std::to_string(place);
        ASSERT_EQ(utf8.size(), size) << where;
        WideString wide;
        const bool hasWide = utf16Of(codePoints, wide);
        const bool hasLatin1 = letter < 0x100 || size < utf8Of({letter}).size();
        std::string latin1;
        for (uint32_t c : codePoints) latin1 += static_cast<char>(c);

        std::vector<OwnedUnicode> strings;
        strings.push_back(fromUTF8(utf8));
        if (hasWide) strings.push_back(fromWide(wide));
        if (hasLatin1) strings.push_back(fromLatin1(latin1));
        for (const OwnedUnicode& string : strings) {
          ASSERT_TRUE(string) << where;
          ASSERT_EQ(*string, *strings.front()) << where;
          ASSERT_EQ(viewOf(string->asUTF8String(), utf8.size()), utf8) << where;
          ASSERT_EQ(viewOf(string->asWideString(), wide.size()), hasWide ? wide : WideString())
              << where;
          ASSERT_EQ(string->asWideString() != nullptr, hasWide) << where;
          ASSERT_EQ(viewOf(string->asLatin1String(), latin1.size()),
                    hasLatin1 ? latin1 : std::string())
              << where;
          ASSERT_EQ(string->asLatin1String() != nullptr, hasLatin1) << where;
        }
      }
    }
  }
}

// A fault at the start, in the middle or at the end of texts of each size around a change of
// path, among letters of each storage width: UTF-8 is rejected, UTF-16 gives the invalid state.
TEST(UnicodeString, EveryPathRejectsDamage) {
  const std::string utf8Faults[] = {
      bytes({0x80}),
      bytes({0xC3}),
      bytes({0xC0, 0x80}),
      bytes({0xE0, 0x80, 0x80}),
      bytes({0xF0, 0x9F, 0x98}),
      bytes({0xFE}),
      bytes({0xE2, 0x82}),
      bytes({0xC2, 0xA9, 0xA9}),
  };
  const WideString utf16Faults[] = {units({0xD800}), units({0xDC00}), units({0xDC00, 0xD800}),
                                    units({0xD800, 0xD800}), units({0xDBFF, 0x41})};
  const OwnedUnicode invalid = fromWide(units({0xDC00}));
  for (size_t size : kPathSizes) {
    for (uint32_t letter : {uint32_t{'q'}, uint32_t{0xE9}, uint32_t{0x4E2D}, uint32_t{0x1F600}}) {
      for (int place = 0; place < 3; ++place) {
        const std::vector<uint32_t> codePoints = lettersAround(letter, size, place);
        const std::string utf8 = utf8Of(codePoints);
        WideString wide;
        ASSERT_TRUE(utf16Of(codePoints, wide));
        // At the start, at the boundary after half the letters, at the end.
        const std::vector<uint32_t> half(codePoints.begin(),
                                         codePoints.begin() + codePoints.size() / 2);
        WideString wideHalf;
        ASSERT_TRUE(utf16Of(half, wideHalf));
        const size_t at = place == 0 ? 0 : place == 1 ? utf8Of(half).size() : utf8.size();
        const size_t wideAt = place == 0 ? 0 : place == 1 ? wideHalf.size() : wide.size();
        const std::string where =
            std::to_string(size) + " " + std::to_string(letter) + " " + std::to_string(place);
        for (const std::string& fault : utf8Faults) {
          std::string damaged = utf8;
          damaged.insert(at, fault);
          EXPECT_EQ(fromUTF8(damaged), nullptr) << where << " " << testing::PrintToString(fault);
        }
        for (const WideString& fault : utf16Faults) {
          WideString damaged = wide;
          damaged.insert(wideAt, fault);
          OwnedUnicode string = fromWide(damaged);
          ASSERT_TRUE(string);
          EXPECT_EQ(string->asUTF8String(), nullptr) << where;
          EXPECT_EQ(string->asWideString(), nullptr) << where;
          EXPECT_EQ(string->asLatin1String(), nullptr) << where;
          EXPECT_EQ(*string, *invalid) << where;
        }
      }
    }
  }
}
