// The conversion kernels of every vector level give the same strings: texts of each kind of
// character, long enough that the blocks of the vector kernels meet every mix of sequence lengths
// and every place where a text ends, against an independent encoder; damaged texts against the
// plain C++ level.
#include <kiv/strings.h>

#include "strings/owned.h"
#include "strings/simd_levels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using KIV::WideString;
using KIV::detail::SimdLevel;
using namespace KIV::Test;

namespace {

// Code points drawn from one kind of text; ranges with a weight each.
struct Kind {
  const char* name;
  std::vector<std::vector<uint32_t>> ranges;  // {low, high, weight}
};

const Kind kKinds[] = {
    {"ascii", {{0x20, 0x7E, 1}}},
    {"latin1", {{0x20, 0x7E, 6}, {0x80, 0xFF, 1}}},
    {"cyrillic words", {{0x430, 0x44F, 8}, {0x20, 0x20, 1}, {0x0A, 0x0A, 1}}},
    {"cjk", {{0x4E00, 0x9FFF, 12}, {0x3001, 0x3002, 1}, {0x0A, 0x0A, 1}}},
    {"bmp with surrogate values", {{0x20, 0x7E, 3}, {0x80, 0x7FF, 2}, {0x800, 0xFFFF, 3}}},
    {"emoji mix", {{0x61, 0x7A, 6}, {0x410, 0x44F, 1}, {0x4E00, 0x9FFF, 1}, {0x1F600, 0x1F64F, 2}}},
    {"every length",
     {{1, 0x7F, 4},
      {0x80, 0x7FF, 2},
      {0x800, 0xFFFF, 2},
      {0x10000, 0x10FFFF, 2},
      {0x110000, 0x1FFFFF, 1},
      {0x200000, 0x3FFFFFF, 1},
      {0x4000000, 0x7FFFFFFF, 1}}},
};

std::vector<uint32_t> randomText(const Kind& kind, size_t count, std::mt19937& engine) {
  uint32_t total = 0;
  for (const auto& range : kind.ranges) total += range[2];
  std::vector<uint32_t> codePoints(count);
  for (uint32_t& c : codePoints) {
    uint32_t pick = static_cast<uint32_t>(engine() % total);
    size_t r = 0;
    while (pick >= kind.ranges[r][2]) pick -= kind.ranges[r++][2];
    const auto& range = kind.ranges[r];
    c = range[0] + static_cast<uint32_t>(engine() % (range[1] - range[0] + 1));
  }
  return codePoints;
}

// UTF-16 of the code points, false when one has none.
bool utf16Of(const std::vector<uint32_t>& codePoints, WideString& units) {
  units.clear();
  for (uint32_t c : codePoints) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    if (c < 0x10000) {
      units += static_cast<KIV::WideChar>(c);
    } else {
      units += static_cast<KIV::WideChar>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<KIV::WideChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return true;
}

void checkText(const std::vector<uint32_t>& codePoints) {
  const std::string utf8 = utf8Of(codePoints);
  OwnedUnicode decoded = fromUTF8(utf8);
  ASSERT_TRUE(decoded) << testing::PrintToString(utf8);
  ASSERT_EQ(text(decoded->asUTF8String()), utf8);

  bool latin1 = true;
  for (uint32_t c : codePoints) latin1 &= c < 0x100;
  ASSERT_EQ(decoded->asLatin1String() != nullptr, latin1);
  if (latin1) {
    const std::string bytes(codePoints.begin(), codePoints.end());
    ASSERT_EQ(text(decoded->asLatin1String()), bytes);
    OwnedUnicode fromBytes = fromLatin1(bytes);
    ASSERT_EQ(*fromBytes, *decoded);
    ASSERT_EQ(text(fromBytes->asUTF8String()), utf8);
  }

  WideString units;
  const bool hasUTF16 = utf16Of(codePoints, units);
  ASSERT_EQ(decoded->asWideString() != nullptr, hasUTF16);
  if (hasUTF16) {
    ASSERT_EQ(text(decoded->asWideString()), units);
    OwnedUnicode fromUnits = fromWide(units);
    ASSERT_EQ(*fromUnits, *decoded);
    ASSERT_EQ(text(fromUnits->asUTF8String()), utf8);
    ASSERT_EQ(text(fromUnits->asWideString()), units);
    ASSERT_EQ(fromUnits->asLatin1String() != nullptr, latin1);
  }
}

// Every length up to a few blocks, then long texts.
const size_t kLengths[] = {1,  2,  3,  5,  7,  8,  9,  15,  16,  17,   31,   32,   33,
                           40, 47, 63, 64, 65, 95, 97, 130, 257, 1000, 4099, 20000};

}  // namespace

TEST(SimdLevels, EveryKindOfTextAtEveryLevel) {
  for (SimdLevel level : simdLevels()) {
    const ForcedSimdLevel forced(level);
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(KIV::detail::simdLevelName(level)) + ", " + kind.name);
      std::mt19937 engine(77);
      for (size_t length : kLengths) {
        for (int i = 0; i < 3; ++i) checkText(randomText(kind, length, engine));
      }
    }
  }
}

// A short text keeps its code points and views in the string's own allocation, and takes the
// plain kernels below a vector's worth of bytes; every length from one character to well past
// both hand-overs, with the views asked for in either order, gives the same strings.
TEST(SimdLevels, EveryLengthAcrossTheShortTextSizes) {
  for (SimdLevel level : simdLevels()) {
    const ForcedSimdLevel forced(level);
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(KIV::detail::simdLevelName(level)) + ", " + kind.name);
      std::mt19937 engine(5);
      for (size_t length = 1; length <= 200; ++length) {
        const std::vector<uint32_t> codePoints = randomText(kind, length, engine);
        SCOPED_TRACE(length);
        checkText(codePoints);
        // The wide view first, then the UTF-8 view, from each input.
        const std::string utf8 = utf8Of(codePoints);
        WideString units;
        const bool hasUTF16 = utf16Of(codePoints, units);
        const OwnedUnicode decoded = fromUTF8(utf8);
        ASSERT_EQ(text(decoded->asWideString()), hasUTF16 ? units : WideString());
        // A refused view is tried again, and what it tried leaves the other views whole.
        if (!hasUTF16) {
          ASSERT_EQ(decoded->asWideString(), nullptr);
        }
        ASSERT_EQ(text(decoded->asUTF8String()), utf8);
        if (hasUTF16) {
          const OwnedUnicode fromUnits = fromWide(units);
          ASSERT_EQ(text(fromUnits->asWideString()), units);
          ASSERT_EQ(text(fromUnits->asUTF8String()), utf8);
        }
      }
    }
  }
}

namespace {

// The strings of the plain level, described: null, or the views as texts ("-" when null).
std::string describe(const OwnedUnicode& s) {
  if (!s) return "null";
  const auto show = [](const auto* view) {
    return view != nullptr ? testing::PrintToString(text(view)) : std::string("-");
  };
  return show(s->asLatin1String()) + " " + show(s->asUTF8String()) + " " + show(s->asWideString());
}

}  // namespace

// Damage anywhere (in or around a vector block, cut short at any place): every level accepts
// and rejects exactly what the plain level does, with the same views.
TEST(SimdLevels, DamagedTextsAsThePlainLevel) {
  std::mt19937 engine(2718);
  for (const Kind& kind : kKinds) {
    for (int i = 0; i < 150; ++i) {
      std::string utf8 = utf8Of(randomText(kind, 1 + engine() % 120, engine));
      WideString units;
      for (unsigned char b : utf8)
        units += static_cast<KIV::WideChar>(b | (engine() % 4 == 0 ? 0xD800 : 0));
      for (auto damage = static_cast<unsigned>(engine() % 3); damage > 0; --damage) {
        utf8[engine() % utf8.size()] = static_cast<char>(engine() % 256);
      }
      utf8.resize(1 + engine() % utf8.size());
      std::string expected, expectedWide;
      for (SimdLevel level : simdLevels()) {
        const ForcedSimdLevel forced(level);
        const std::string got = describe(fromUTF8(utf8));
        const std::string gotWide = describe(fromWide(units));
        if (level == SimdLevel::kScalar) {
          expected = got;
          expectedWide = gotWide;
          continue;
        }
        ASSERT_EQ(got, expected) << KIV::detail::simdLevelName(level) << " "
                                 << testing::PrintToString(utf8);
        ASSERT_EQ(gotWide, expectedWide) << KIV::detail::simdLevelName(level);
      }
    }
  }
}

namespace {

// The UTF-16 of code points that all have one.
WideString unitsOf(const std::vector<uint32_t>& codePoints) {
  WideString units;
  EXPECT_TRUE(utf16Of(codePoints, units));
  return units;
}

}  // namespace

// UTF-16 text is decoded in the width it has shown so far and starts again wider at the first
// unit that does not fit: a text of Latin-1 letters whose first larger letter, and then whose
// first pair, comes at every place in and around the vector blocks.
TEST(SimdLevels, UTF16TextWidensAtEveryPlace) {
  for (SimdLevel level : simdLevels()) {
    const ForcedSimdLevel forced(level);
    SCOPED_TRACE(KIV::detail::simdLevelName(level));
    for (size_t wider = 0; wider < 70; ++wider) {
      for (uint32_t letter : {0x100u, 0x430u, 0x4E2Du, 0x1F600u}) {
        std::vector<uint32_t> codePoints(70);
        for (size_t i = 0; i < codePoints.size(); ++i) codePoints[i] = i % 3 == 0 ? 0xE9 : 'a';
        codePoints[wider] = letter;
        if (letter < 0x10000 && wider + 9 < codePoints.size()) codePoints[wider + 9] = 0x10400;
        SCOPED_TRACE(testing::Message() << letter << " at " << wider);
        checkText(codePoints);
      }
    }
  }
}

// Surrogates are paired across the boundaries of vector blocks: a pair at every place of texts of
// every length up to a few blocks is decoded, and each way of leaving a surrogate unpaired at
// every place makes the text undecodable.
TEST(SimdLevels, SurrogatePairsAndUnpairedSurrogatesAtEveryPlace) {
  const WideString unpaired[] = {
      units({0xD800}),          // a high surrogate followed by anything but a low one
      units({0xDC00}),          // a low surrogate that follows no high one
      units({0xDBFF, 0xDBFF}),  // a high surrogate followed by another
      units({0xDFFF, 0xD800}),  // a pair in the wrong order
  };
  for (SimdLevel level : simdLevels()) {
    const ForcedSimdLevel forced(level);
    SCOPED_TRACE(KIV::detail::simdLevelName(level));
    for (size_t length = 2; length <= 72; ++length) {
      for (size_t at = 0; at + 2 <= length; ++at) {
        std::vector<uint32_t> codePoints(length - 1);
        for (size_t i = 0; i < codePoints.size(); ++i) codePoints[i] = i % 2 ? 0x4E2D : 0x430;
        codePoints[at] = 0x10000 + static_cast<uint32_t>(at) * 0x3FF;
        if (at + 20 < codePoints.size()) codePoints[at + 20] = 0x10FFFF;
        SCOPED_TRACE(testing::Message() << "length " << length << ", pair at " << at);
        checkText(codePoints);
        const WideString valid = unitsOf(codePoints);
        for (const WideString& damage : unpaired) {
          WideString text = valid;
          text.replace(at, 2, damage);  // in place of the pair
          OwnedUnicode decoded = fromWide(text);
          ASSERT_TRUE(decoded);
          ASSERT_EQ(decoded->asUTF8String(), nullptr) << testing::PrintToString(text);
        }
      }
    }
  }
}

// Four-byte code points have a wide view only when none is a surrogate value or above 0x10FFFF:
// one of them at every place of a text with pairs.
TEST(SimdLevels, WideViewOfFourByteTextRefusesAtEveryPlace) {
  for (SimdLevel level : simdLevels()) {
    const ForcedSimdLevel forced(level);
    SCOPED_TRACE(KIV::detail::simdLevelName(level));
    for (uint32_t refused : {0xD800u, 0xDFFFu, 0x110000u, 0x7FFFFFFFu}) {
      for (size_t at = 0; at < 40; ++at) {
        std::vector<uint32_t> codePoints(40, 0x1F600);
        for (size_t i = 0; i < codePoints.size(); i += 3) codePoints[i] = 'a';
        codePoints[at] = refused;
        OwnedUnicode decoded = fromUTF8(utf8Of(codePoints));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->asWideString(), nullptr) << refused << " at " << at;
        ASSERT_EQ(text(decoded->asUTF8String()), utf8Of(codePoints)) << refused << " at " << at;
      }
    }
  }
}

// The UTF-8 view is written into room of exactly its size, so the last blocks of a text must
// keep their stores inside it whatever their lengths: six-byte sequences, which the vector blocks
// leave to the plain steps, followed by shorter ones at every distance from the end.
TEST(SimdLevels, LongestSequencesBeforeTheEndOfTheText) {
  for (SimdLevel level : simdLevels()) {
    const ForcedSimdLevel forced(level);
    SCOPED_TRACE(KIV::detail::simdLevelName(level));
    for (uint32_t shorter : {0x61u, 0xE9u, 0x4E2Du, 0x1F600u}) {
      for (size_t before = 0; before <= 40; ++before) {
        for (size_t after = 0; after <= 24; ++after) {
          std::vector<uint32_t> codePoints(before, 'a');
          codePoints.insert(codePoints.end(), 8, 0x7FFFFFFF);
          codePoints.insert(codePoints.end(), after, shorter);
          const std::string utf8 = utf8Of(codePoints);
          OwnedUnicode decoded = fromUTF8(utf8);
          ASSERT_TRUE(decoded);
          ASSERT_EQ(text(decoded->asUTF8String()), utf8) << before << " " << after;
        }
      }
    }
  }
}

// The vector blocks take runs of one sequence length their own ways: texts made of runs of each
// length, of lengths that end them at every place in a block and at every place before the end of
// the text.
TEST(SimdLevels, RunsOfEachSequenceLengthAtEveryLevel) {
  const uint32_t ranges[][2] = {{0x20, 0x7E},          {0x80, 0xFF},           {0x100, 0x7FF},
                                {0x800, 0xFFFF},       {0x10000, 0x10FFFF},    {0x110000, 0x1FFFFF},
                                {0x200000, 0x3FFFFFF}, {0x4000000, 0x7FFFFFFF}};
  for (SimdLevel level : simdLevels()) {
    const ForcedSimdLevel forced(level);
    SCOPED_TRACE(KIV::detail::simdLevelName(level));
    std::mt19937 engine(4242);
    for (int i = 0; i < 400; ++i) {
      // Texts of a few lengths of sequence only, so that each width of storage has its share.
      const size_t kinds = 1 + engine() % 8;
      const size_t first = engine() % (9 - kinds);
      std::vector<uint32_t> codePoints;
      for (size_t runs = 1 + engine() % 6; runs > 0; --runs) {
        const auto& range = ranges[first + engine() % kinds];
        for (size_t n = 1 + engine() % 40; n > 0; --n) {
          codePoints.push_back(range[0] +
                               static_cast<uint32_t>(engine() % (range[1] - range[0] + 1)));
        }
      }
      checkText(codePoints);
    }
  }
}

// A long text that starts as Latin-1 is validated a stretch ahead of its decoding, and given to
// the scan and the decoders when it turns out wider or damaged: one sequence, valid or not, put
// at every place around the edges of a block and of a stretch, into texts that start as each
// width, gives what the plain level gives.
TEST(SimdLevels, OneSequenceAtEveryPlaceAroundTheBlockEdgesOfALongText) {
  const struct {
    const char* name;
    std::string bytes;
  } fillers[] = {{"ascii", "a"}, {"latin1", "\xC3\xA9"}, {"cyrillic", "\xD0\xB6"}};
  const std::string sequences[] = {
      "\xC3\xA9",              // Latin-1
      "\xD0\xB6",              // past Latin-1
      "\xE4\xB8\xAD",          // three bytes
      "\xED\xA0\x80",          // a surrogate value, which UTF-16 cannot hold
      "\xF0\x9F\x98\x80",      // beyond the BMP
      "\xF8\x88\x80\x80\x80",  // five bytes
      "\x80",                  // a continuation byte without a lead
      "\xC0\x80",              // overlong
      "\xC1",                  // the lead of an overlong form, alone
      "\xC3",                  // a Latin-1 lead without its continuation byte
      "\xE4\xB8",              // cut short
      "\xFF",                  // no sequence starts so
  };
  // Places in bytes: the first block, around the edges of blocks and of stretches, and in the
  // last bytes of the text, which ends at 2100 bytes (or with the sequence).
  constexpr size_t kSize = 2100;
  std::vector<size_t> places;
  for (size_t edge : {0, 32, 64, 1024, 2048}) {
    for (size_t at = edge < 5 ? 0 : edge - 5; at <= edge + 5; ++at) places.push_back(at);
  }
  for (size_t at = kSize - 40; at < kSize; ++at) places.push_back(at);
  for (const auto& filler : fillers) {
    for (const std::string& sequence : sequences) {
      for (size_t place : places) {
        std::string utf8;
        while (utf8.size() < place) utf8 += filler.bytes;
        utf8 += sequence;
        while (utf8.size() < kSize) utf8 += filler.bytes;
        std::string expected;
        for (SimdLevel level : simdLevels()) {
          const ForcedSimdLevel forced(level);
          const std::string got = describe(fromUTF8(utf8));
          if (level == SimdLevel::kScalar) {
            expected = got;
          } else {
            ASSERT_EQ(got, expected) << KIV::detail::simdLevelName(level) << ", " << filler.name
                                     << ", " << testing::PrintToString(sequence) << " at " << place;
          }
        }
      }
    }
  }
}

// Arrays beyond 32 MiB are mapped in whole huge pages and trimmed by giving back the pages past
// what they keep: a Latin-1 text decoded into room of a byte per input byte (where the level has
// that one pass), which keeps a tenth less, and four-byte code points with a wide view of pairs,
// each array past that size, come back whole, to their last bytes. At the level chosen here: the
// arrays are the same at every level.
TEST(SimdLevels, TextsWhoseArraysAreMappedComeBackWhole) {
  const auto repeated = [](const std::string& piece, size_t count) {
    std::string text = piece;
    while (text.size() < count * piece.size()) text += text;
    text.resize(count * piece.size());
    return text;
  };
  constexpr size_t kPieces = (34u << 20) / 11;
  const std::string latin1 = repeated("abcdefghi\xE9", kPieces);
  const std::string latin1UTF8 = repeated("abcdefghi\xC3\xA9", kPieces);
  const OwnedUnicode fromLatin1Text = fromUTF8(latin1UTF8);
  ASSERT_TRUE(fromLatin1Text);
  ASSERT_EQ(std::memcmp(fromLatin1Text->asLatin1String(), latin1.c_str(), latin1.size() + 1), 0);
  const KIV::WideChar* const wide = fromLatin1Text->asWideString();
  size_t same = 0;
  while (same <= latin1.size() && wide[same] == static_cast<unsigned char>(latin1.c_str()[same])) {
    ++same;
  }
  ASSERT_EQ(same, latin1.size() + 1);
  ASSERT_EQ(std::memcmp(fromLatin1Text->asUTF8String(), latin1UTF8.c_str(), latin1UTF8.size() + 1),
            0);

  const std::string emoji = repeated("\xF0\x9F\x98\x80", 9u << 20);
  const OwnedUnicode fromEmoji = fromUTF8(emoji);
  ASSERT_TRUE(fromEmoji);
  const KIV::WideChar* const pairs = fromEmoji->asWideString();
  size_t pair = 0;
  while (pair < emoji.size() / 4 && pairs[2 * pair] == 0xD83D && pairs[2 * pair + 1] == 0xDE00) {
    ++pair;
  }
  ASSERT_EQ(pair, emoji.size() / 4);
  ASSERT_EQ(pairs[emoji.size() / 2], 0);
  ASSERT_EQ(std::memcmp(fromEmoji->asUTF8String(), emoji.c_str(), emoji.size() + 1), 0);
}
