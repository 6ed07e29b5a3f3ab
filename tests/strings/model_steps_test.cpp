// The conversion steps written once over the register operations, run on the plain model of the
// operations at each vector width (tests/simd/model_ops.h), give what the plain kernels give:
// the 64-byte width runs here even where the machine has no such vectors, so that what that
// width changes in the steps (masks of 64 bits, blocks of one vector) is executed wherever the
// tests run. Exact-size buffers, so that a store past the room shows under a sanitizer.
#include "simd/model_ops.h"
#include "strings/steps_transcoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using KIV::WideChar;
using namespace KIV::detail;

namespace {

template <std::size_t N>
const Transcoder& model() {
  static constexpr Transcoder kKernels = StepsTranscoder<KIV::Test::ModelOps<N>>::kKernels;
  return kKernels;
}

size_t utf8Length(uint32_t c) {
  size_t length = 1;
  for (uint32_t limit : {0x80u, 0x800u, 0x10000u, 0x200000u, 0x4000000u}) length += c >= limit;
  return length;
}

// Code points of one text: runs of ASCII long and short between characters of the chosen
// ranges, so that blocks meet every place where a run ends.
std::vector<uint32_t> randomText(std::mt19937& engine, uint32_t largest, size_t count) {
  std::vector<uint32_t> codePoints;
  while (codePoints.size() < count) {
    if (engine() % 2 == 0) {
      for (size_t run = engine() % 100; run > 0 && codePoints.size() < count; --run)
        codePoints.push_back(static_cast<uint32_t>(0x20 + engine() % 0x5F));
    } else {
      codePoints.push_back(1 + static_cast<uint32_t>(engine() % largest));
    }
  }
  return codePoints;
}

// What the largest byte tells the string (ASCII, Latin-1, the BMP or wider), all that a scan owes
// it: a vector scan skips runs of ASCII without finding their largest byte.
int storageOf(unsigned char largestByte) {
  return largestByte < 0x80 ? 0 : largestByte < 0xC4 ? 1 : largestByte < 0xF0 ? 2 : 4;
}

template <class Element>
std::vector<Element> as(const std::vector<uint32_t>& codePoints) {
  return std::vector<Element>(codePoints.begin(), codePoints.end());
}

void checkUTF8(const Transcoder& steps, const std::vector<uint32_t>& codePoints,
               std::mt19937& engine) {
  const Transcoder& plain = kScalarTranscoder;
  uint32_t largest = 0;
  size_t size = 0;
  for (uint32_t c : codePoints) {
    largest = c > largest ? c : largest;
    size += utf8Length(c);
  }
  const size_t count = codePoints.size();
  std::vector<char> utf8(size), got(size);
  plain.encodeUTF8From4(codePoints.data(), count, utf8.data(), size);
  steps.encodeUTF8From4(codePoints.data(), count, got.data(), size);
  ASSERT_EQ(got, utf8);
  if (largest < 0x10000) {
    steps.encodeUTF8From2(as<WideChar>(codePoints).data(), count, got.data(), size);
    ASSERT_EQ(got, utf8);
  }
  if (largest < 0x100) {
    steps.encodeUTF8From1(as<unsigned char>(codePoints).data(), count, got.data(), size);
    ASSERT_EQ(got, utf8);
  }

  const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
  UTF8Shape expected, shape;
  ASSERT_TRUE(plain.scanUTF8(text, size, expected));
  ASSERT_TRUE(steps.scanUTF8(text, size, shape));
  EXPECT_EQ(shape.length, expected.length);
  EXPECT_EQ(shape.beyondBMP, expected.beyondBMP);
  EXPECT_EQ(storageOf(shape.largestByte), storageOf(expected.largestByte));
  EXPECT_EQ(shape.surrogates, expected.surrogates);
  std::vector<uint32_t> decoded(count);
  steps.decodeUTF8To4(text, size, decoded.data(), count);
  ASSERT_EQ(decoded, codePoints);
  if (largest < 0x10000) {
    std::vector<WideChar> units(count);
    steps.decodeUTF8To2(text, size, units.data(), count);
    ASSERT_EQ(units, as<WideChar>(codePoints));
  }
  if (largest < 0x100) {
    std::vector<unsigned char> bytes(count);
    steps.decodeUTF8To1(text, size, bytes.data(), count);
    ASSERT_EQ(bytes, as<unsigned char>(codePoints));
  }

  // Damage at one place: accepted and rejected as the plain scan does.
  std::vector<unsigned char> damaged(text, text + size);
  if (size == 0) return;
  damaged[engine() % size] = static_cast<unsigned char>(engine() % 256);
  UTF8Shape damagedExpected, damagedShape;
  const bool valid = plain.scanUTF8(damaged.data(), size, damagedExpected);
  ASSERT_EQ(steps.scanUTF8(damaged.data(), size, damagedShape), valid);
  if (valid) {
    EXPECT_EQ(damagedShape.length, damagedExpected.length);
  }
}

void checkLatin1(const Transcoder& steps, const std::vector<uint32_t>& codePoints) {
  const std::vector<unsigned char> bytes = as<unsigned char>(codePoints);
  const size_t count = bytes.size();
  std::vector<unsigned char> copy(count);
  ASSERT_EQ(steps.copyLatin1(bytes.data(), count, copy.data()),
            kScalarTranscoder.copyLatin1(bytes.data(), count, copy.data()));
  ASSERT_EQ(copy, bytes);
  std::vector<WideChar> units(count);
  steps.widenTo2(bytes.data(), count, units.data());
  ASSERT_EQ(units, as<WideChar>(codePoints));
}

void checkUTF16(const Transcoder& steps, const std::vector<uint32_t>& codePoints,
                std::mt19937& engine) {
  const Transcoder& plain = kScalarTranscoder;
  const size_t count = codePoints.size();
  std::vector<WideChar> units(2 * count), got(2 * count);
  const size_t size = plain.encodeUTF16From4(codePoints.data(), count, units.data(), 2 * count);
  ASSERT_EQ(steps.encodeUTF16From4(codePoints.data(), count, got.data(), 2 * count), size);
  if (size == kNotUTF16) return;
  ASSERT_EQ(got, units);
  units.resize(size);

  // Each kernel that converts the leading units of its kind stops where the plain one stops.
  size_t expectedExtra = 0, extra = 0;
  std::vector<unsigned char> narrowed(size), expectedNarrowed(size);
  const size_t narrowedCount =
      plain.narrowLatin1Units(units.data(), size, expectedNarrowed.data(), expectedExtra);
  ASSERT_EQ(steps.narrowLatin1Units(units.data(), size, narrowed.data(), extra), narrowedCount);
  ASSERT_EQ(extra, expectedExtra);
  narrowed.resize(narrowedCount);
  expectedNarrowed.resize(narrowedCount);
  ASSERT_EQ(narrowed, expectedNarrowed);
  expectedExtra = extra = 0;
  std::vector<WideChar> copied(size, 0), expectedCopied(size, 0);
  const size_t copiedCount =
      plain.copyBMPUnits(units.data(), size, expectedCopied.data(), expectedExtra);
  ASSERT_EQ(steps.copyBMPUnits(units.data(), size, copied.data(), extra), copiedCount);
  ASSERT_EQ(extra, expectedExtra);
  ASSERT_EQ(copied, expectedCopied);

  UTF16Shape expected, shape;
  ASSERT_TRUE(plain.scanUTF16(units.data(), size, expected));
  ASSERT_TRUE(steps.scanUTF16(units.data(), size, shape));
  EXPECT_EQ(shape.pairs, expected.pairs);
  EXPECT_EQ(shape.extraBytes, expected.extraBytes);
  std::vector<uint32_t> decoded(count);
  steps.decodeUTF16To4(units.data(), size, decoded.data(), count);
  ASSERT_EQ(decoded, codePoints);

  if (size == 0) return;
  units[engine() % size] = static_cast<WideChar>(0xD800 + engine() % 0x800);
  UTF16Shape damagedExpected, damagedShape;
  ASSERT_EQ(steps.scanUTF16(units.data(), size, damagedShape),
            plain.scanUTF16(units.data(), size, damagedExpected));
}

template <std::size_t N>
void checkWidth() {
  std::mt19937 engine(static_cast<unsigned>(N));
  const struct {
    const char* name;
    uint32_t largest;
  } kinds[] = {{"ascii", 0x7F},
               {"latin1", 0xFF},
               {"bmp", 0xFFFF},
               {"utf-16", 0x10FFFF},
               {"six-byte form", 0x7FFFFFFF}};
  for (const auto& kind : kinds) {
    for (size_t count : {0, 1, 15, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 257, 3000}) {
      for (int round = 0; round < 4; ++round) {
        const std::vector<uint32_t> codePoints = randomText(engine, kind.largest, count);
        SCOPED_TRACE(testing::Message() << N << " bytes, " << kind.name << ", " << count);
        checkUTF8(model<N>(), codePoints, engine);
        if (kind.largest < 0x100) checkLatin1(model<N>(), codePoints);
        checkUTF16(model<N>(), codePoints, engine);
      }
    }
  }
}

}  // namespace

TEST(ModelSteps, EachWidthGivesWhatThePlainKernelsGive) {
  checkWidth<16>();
  checkWidth<32>();
  checkWidth<64>();
}
