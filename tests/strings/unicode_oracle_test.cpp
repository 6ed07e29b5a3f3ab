// Checks the converters against glibc's iconv and ICU on text where the library's rules agree
// with strict UTF-8 and UTF-16: code points up to 0x10FFFF and no surrogate values. Every test
// runs the kernels of each vector level in turn.
#include <kiv/strings.h>

#include "simd/simd_levels.h"
#include "strings/owned.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <unicode/ustring.h>

#include <random>
#include <stdexcept>

using KIV::WideString;
using namespace KIV::Test;

namespace {

static_assert(sizeof(UChar) == sizeof(KIV::WideChar), "ICU's units are 16-bit UTF-16 as ours");

std::string iconvConvert(const char* to, const char* from, const std::string& input) {
  iconv_t converter = iconv_open(to, from);
  // iconv_open's value for failure.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string output(4 * input.size() + 4, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (result == static_cast<size_t>(-1)) throw std::runtime_error("iconv");
  output.resize(output.size() - outLeft);
  return output;
}

WideString unitsOfUTF16LE(const std::string& bytes) {
  WideString units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<KIV::WideChar>(static_cast<unsigned char>(bytes[i]) |
                                        static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return units;
}

std::string utf16LEOf(const WideString& units) {
  std::string bytes;
  for (KIV::WideChar u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// ICU's strict UTF-8 decoder; false when it rejects the input.
bool icuFromUTF8(const std::string& utf8, WideString& units) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  units.assign(utf8.size() + 1, 0);
  u_strFromUTF8(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &length,
                utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  units.resize(U_SUCCESS(status) ? length : 0);
  return U_SUCCESS(status);
}

std::string icuToUTF8(const WideString& units) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  std::string utf8(3 * units.size() + 1, '\0');
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &length,
              reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()),
              &status);
  EXPECT_TRUE(U_SUCCESS(status));
  utf8.resize(length);
  return utf8;
}

uint32_t below(std::mt19937& engine, uint32_t bound) {
  return static_cast<uint32_t>(engine() % bound);
}

// Scalar values drawn from ASCII, two-byte, BMP and supplementary ranges in proportions that
// vary from text to text.
std::string randomStrictUTF8(std::mt19937& engine) {
  static const uint32_t ranges[][2] = {
      {1, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0x10000, 0x10FFFF}};
  const uint32_t weights[] = {below(engine, 8), below(engine, 4), below(engine, 4),
                              below(engine, 2), below(engine, 3)};
  uint32_t total = 0;
  for (uint32_t w : weights) total += w;
  std::vector<uint32_t> codePoints(1 + below(engine, below(engine, 8) == 0 ? 5000 : 300));
  for (uint32_t& c : codePoints) {
    size_t range = 0;
    if (total > 0) {
      for (uint32_t pick = below(engine, total); pick >= weights[range]; ++range)
        pick -= weights[range];
    }
    c = ranges[range][0] + below(engine, ranges[range][1] - ranges[range][0] + 1);
  }
  // iconv, not the test's own encoder, writes the UTF-8 that the library reads.
  std::string utf32;
  for (uint32_t c : codePoints) utf32.append(reinterpret_cast<const char*>(&c), 4);
  return iconvConvert("UTF-8", "UTF-32LE", utf32);
}

// Long texts too, so that the vector blocks meet every mix of sequence lengths.
void checkUTF8AndUTF16(KIV::detail::SimdLevel level) {
  std::mt19937 engine(8151 + static_cast<unsigned>(level));
  for (int i = 0; i < 500; ++i) {
    const std::string utf8 = randomStrictUTF8(engine);
    const WideString expected = unitsOfUTF16LE(iconvConvert("UTF-16LE", "UTF-8", utf8));
    WideString icu;
    ASSERT_TRUE(icuFromUTF8(utf8, icu));
    ASSERT_EQ(icu, expected);

    OwnedUnicode decoded = fromUTF8(utf8);
    ASSERT_TRUE(decoded) << testing::PrintToString(utf8);
    ASSERT_EQ(text(decoded->asWideString()), expected);

    OwnedUnicode fromUnits = fromWide(expected);
    ASSERT_EQ(*fromUnits, *decoded);
    ASSERT_EQ(text(fromUnits->asUTF8String()), icuToUTF8(expected));
    ASSERT_EQ(text(fromUnits->asUTF8String()),
              iconvConvert("UTF-8", "UTF-16LE", utf16LEOf(expected)));
  }
}

void checkLatin1(KIV::detail::SimdLevel level) {
  std::mt19937 engine(1252 + static_cast<unsigned>(level));
  for (int i = 0; i < 200; ++i) {
    std::string latin1(1 + below(engine, below(engine, 4) == 0 ? 3000 : 200), '\0');
    for (char& b : latin1) b = static_cast<char>(1 + below(engine, 255));
    OwnedUnicode decoded = fromLatin1(latin1);
    ASSERT_EQ(text(decoded->asUTF8String()), iconvConvert("UTF-8", "ISO-8859-1", latin1));
    ASSERT_EQ(text(decoded->asWideString()),
              unitsOfUTF16LE(iconvConvert("UTF-16LE", "ISO-8859-1", latin1)));
    ASSERT_EQ(text(decoded->asLatin1String()), latin1);
  }
}

// Damaged UTF-8: whatever ICU accepts, the library accepts with the same units; what ICU rejects,
// the library rejects, or accepts only as a surrogate value or a value above 0x10FFFF, which
// leave it without a wide view.
void checkDamagedUTF8() {
  std::mt19937 engine(404);
  int rejectedByBoth = 0, acceptedByBoth = 0;
  for (int i = 0; i < 3000; ++i) {
    // Mostly short texts; some long enough that the damage falls inside vector blocks.
    std::string utf8 =
        randomStrictUTF8(engine).substr(0, 1 + below(engine, below(engine, 4) == 0 ? 400 : 24));
    for (uint32_t damage = below(engine, 3); damage > 0; --damage) {
      utf8[below(engine, static_cast<uint32_t>(utf8.size()))] =
          static_cast<char>(0x80 + below(engine, 0x80));
    }
    WideString icu;
    const bool icuAccepts = icuFromUTF8(utf8, icu);
    OwnedUnicode decoded = fromUTF8(utf8);
    if (icuAccepts) {
      ASSERT_TRUE(decoded) << testing::PrintToString(utf8);
      ASSERT_EQ(text(decoded->asWideString()), icu) << testing::PrintToString(utf8);
      ++acceptedByBoth;
    } else if (decoded) {
      ASSERT_EQ(decoded->asWideString(), nullptr) << testing::PrintToString(utf8);
    } else {
      ++rejectedByBoth;
    }
    if (decoded) {
      ASSERT_EQ(text(decoded->asUTF8String()), utf8);
    }
  }
  EXPECT_GT(acceptedByBoth, 100);
  EXPECT_GT(rejectedByBoth, 100);
}

class UnicodeOracle : public EachSimdLevel {};

}  // namespace

TEST_P(UnicodeOracle, UTF8AndUTF16AgreeWithIconvAndICU) {
  checkUTF8AndUTF16(GetParam());
}

TEST_P(UnicodeOracle, Latin1AgreesWithIconv) {
  checkLatin1(GetParam());
}

TEST_P(UnicodeOracle, DamagedUTF8AgreesWithICUWhereTheRulesMeet) {
  checkDamagedUTF8();
}

INSTANTIATE_TEST_SUITE_P(Levels, UnicodeOracle, eachSimdLevel(), levelName);
