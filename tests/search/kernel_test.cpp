// Each method that finds windows, called on its own and held to its contract against
// std::string_view::find: the probe filter of every kernel set (and, on the plain model of the
// register operations, at 64 bytes a vector wherever the machine lacks such vectors), the gram
// filter in front of the Boyer-Moore rules, and the two-way search that takes over from them.
#include "search/gram_scan.h"
#include "search/probe_scan.h"
#include "search/probe_scan_vector.h"
#include "search/probes.h"
#include "search/random_bytes.h"
#include "search/shift_tables.h"
#include "search/two_way.h"
#include "simd/cpu_features.h"
#include "simd/model_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using KIV::Test::RandomBytes;
using namespace KIV::detail;

namespace {

const unsigned char* bytesOf(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// A window-finding method for one pattern, as the scanner calls it.
using Scan = std::function<ScanResult(const SearchWindows&)>;

struct Kernel {
  std::string name;
  std::function<Scan(const std::string& pattern)> prepare;
  std::size_t minPattern;
};

Scan probeKernel(ScanResult (*kernel)(const SearchWindows&, const Probes&),
                 const std::string& pattern) {
  const Probes probes = chooseProbes(bytesOf(pattern), pattern.size());
  return [kernel, probes](const SearchWindows& w) {
    return kernel(w, probes);
  };
}

Scan gramKernel(const std::string& pattern) {
  auto grams = std::make_shared<GramScan>(bytesOf(pattern), pattern.size());
  auto badCharacter = std::make_shared<std::vector<std::size_t>>(
      badCharacterShift(bytesOf(pattern), pattern.size()));
  auto goodSuffix =
      std::make_shared<std::vector<std::size_t>>(goodSuffixShift(bytesOf(pattern), pattern.size()));
  return [grams, badCharacter, goodSuffix](const SearchWindows& w) {
    return grams->scan(w, badCharacter->data(), goodSuffix->data());
  };
}

using Model64 = KIV::Test::ModelOps<64>;

ScanResult probeScanModel64(const SearchWindows& windows, const Probes& probes) {
  return scanWith<Model64, probeScanScalar>(windows, probes);
}

// The kernels this build holds and this processor runs.
std::vector<Kernel> kernels() {
  std::vector<Kernel> all = {
      {"probe-scalar", [](const std::string& p) { return probeKernel(probeScanScalar, p); }, 1},
      {"gram", gramKernel, GramScan::kMinPattern},
      {"probe-model64", [](const std::string& p) { return probeKernel(probeScanModel64, p); }, 1},
      {"ends-model64", [](const std::string&) { return Scan(scanEnds<Model64, probeScanScalar>); },
       1},
  };
#if KIV_SIMD_X86
  all.push_back(
      {"probe-sse2", [](const std::string& p) { return probeKernel(probeScanSse2, p); }, 1});
  if (simdLevelRuns(SimdLevel::kAvx2))
    all.push_back(
        {"probe-avx2", [](const std::string& p) { return probeKernel(probeScanAvx2, p); }, 1});
  if (simdLevelRuns(SimdLevel::kAvx512))
    all.push_back(
        {"probe-avx512", [](const std::string& p) { return probeKernel(probeScanAvx512, p); }, 1});
#endif
#if KIV_SIMD_NEON
  all.push_back(
      {"probe-neon", [](const std::string& p) { return probeKernel(probeScanNeon, p); }, 1});
#endif
  return all;
}

// What a scan from `from` may answer: the first occurrence from there, that there is none, or
// a window up to which there is none (never `from` itself, so a caller always moves on).
::testing::AssertionResult keepsContract(const std::string& pattern, const std::string& text,
                                         std::size_t from, const ScanResult& result) {
  const std::size_t first = std::string_view(text).find(pattern, from);
  const std::size_t last = text.size() - pattern.size();
  switch (result.stop) {
    case ScanStop::kFound:
      if (result.start == first) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "found " << result.start << ", first is " << first;
    case ScanStop::kEnd:
      if (first == std::string_view::npos) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "missed the occurrence at " << first;
    case ScanStop::kBudget:
      if (result.start > from && result.start <= last + 1 && first >= result.start)
        return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "gave way at " << result.start << " from " << from << ", first is " << first;
  }
  return ::testing::AssertionFailure() << "no such stop";
}

ScanResult run(const Scan& scan, const std::string& pattern, const std::vector<char>& text,
               std::size_t from) {
  return scan(SearchWindows{bytesOf(pattern), pattern.size(),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                            from});
}

}  // namespace

TEST(Kernels, KeepTheirContractOnRandomTexts) {
  RandomBytes random(4711);
  for (const Kernel& kernel : kernels()) {
    for (int round = 0; round < 2000; ++round) {
      const std::string alphabet = random.alphabet();
      const std::size_t m = kernel.minPattern + random.below(round % 7 == 0 ? 300 : 40);
      const std::string text = random.text(alphabet, m + random.below(600));
      const std::string pattern = random.pattern(alphabet, text, m);
      // An exact-size buffer, so that a read past the text's end shows under a sanitizer.
      const std::vector<char> buffer(text.begin(), text.end());
      const std::size_t from = random.below(text.size() - m + 1);
      const ScanResult result = run(kernel.prepare(pattern), pattern, buffer, from);
      ASSERT_TRUE(keepsContract(pattern, text, from, result))
          << kernel.name << " round " << round << " m " << m << " n " << text.size();
    }
  }
}

// Vectors of windows, their remainders and the final overlapping vector: the only occurrence
// at every place of texts of every length up to a few vectors beyond the pattern's.
TEST(Kernels, FindAnOccurrenceAtEveryPlaceNearVectorEdges) {
  RandomBytes random(99);
  for (const Kernel& kernel : kernels()) {
    for (std::size_t m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 31, 32, 33, 64, 65}) {
      if (m < kernel.minPattern) continue;
      const std::string pattern = random.text("ab", m);
      const Scan scan = kernel.prepare(pattern);
      for (std::size_t n = m; n <= m + 100; ++n) {
        for (std::size_t at = 0; at + m <= n; ++at) {
          std::string text(n, 'z');
          text.replace(at, m, pattern);
          const std::vector<char> buffer(text.begin(), text.end());
          const ScanResult result = run(scan, pattern, buffer, 0);
          ASSERT_EQ(result.stop, ScanStop::kFound) << kernel.name << " m " << m << " n " << n;
          ASSERT_EQ(result.start, at) << kernel.name << " m " << m << " n " << n;
        }
      }
    }
  }
}

// Texts where most windows pass a filter: in text of period two every other window holds the
// probe bytes of a pattern of that period, and in text of one repeated byte every gram of a…ab
// but the last is the text's own. Each filter must give way rather than look at them all.
TEST(Kernels, GiveWayWhereMostWindowsPass) {
  std::string periodic, repeated(40000, 'a');
  for (int i = 0; i < 20000; ++i) periodic += "ab";
  for (std::size_t half : {8, 40, 200}) {
    // The period broken next to the end, where no probe looks: the last byte is always a probe.
    std::string periodicPattern;
    for (std::size_t i = 0; i < half; ++i) periodicPattern += "ab";
    periodicPattern[periodicPattern.size() - 2] = 'b';
    const std::string repeatedPattern = std::string(2 * half, 'a') + "b";
    for (const Kernel& kernel : kernels()) {
      const bool gram = kernel.name == "gram";
      const std::string& text = gram ? repeated : periodic;
      const std::string& pattern = gram ? repeatedPattern : periodicPattern;
      const std::vector<char> buffer(text.begin(), text.end());
      const ScanResult result = run(kernel.prepare(pattern), pattern, buffer, 0);
      EXPECT_EQ(result.stop, ScanStop::kBudget) << kernel.name << " m " << pattern.size();
      EXPECT_TRUE(keepsContract(pattern, text, 0, result)) << kernel.name;
      EXPECT_LT(result.start, text.size() / 4) << kernel.name << " m " << pattern.size();
    }
  }
}

// A pattern cut from a periodic text with its end changed differs from the text only in its last
// byte, which no choice by rarity would pick.
TEST(Probes, LastByteIsAlwaysAProbe) {
  for (const std::string pattern : {"ababababababababa", "the quiz of the quartz", "zzzzzzzzze"}) {
    const Probes probes = chooseProbes(bytesOf(pattern), pattern.size());
    const std::set<std::size_t> offsets(probes.offset, probes.offset + probes.count);
    EXPECT_EQ(offsets.size(), Probes::kMax) << pattern;
    EXPECT_EQ(offsets.count(pattern.size() - 1), 1u) << pattern;
  }
}

TEST(TwoWay, AgreesWithFindFromAnyStartToAnyLastWindow) {
  RandomBytes random(31337);
  for (int round = 0; round < 20000; ++round) {
    const std::string alphabet = random.alphabet();
    // Periodic patterns (a short root repeated, perhaps cut) exercise the remembered prefix.
    std::string pattern;
    if (random.below(2) == 0) {
      const std::string root = random.text(alphabet, 1 + random.below(4));
      const std::size_t m = 1 + random.below(40);
      while (pattern.size() < m) pattern += root;
      pattern.resize(m);
    } else {
      pattern = random.text(alphabet, 1 + random.below(round % 5 == 0 ? 200 : 12));
    }
    const std::string text = random.text(alphabet, random.below(200)) +
                             (random.below(2) == 0 ? pattern : std::string()) +
                             random.text(alphabet, pattern.size() + random.below(200));
    const std::vector<char> buffer(text.begin(), text.end());
    const std::size_t last = text.size() - pattern.size();
    const std::size_t from = random.below(last + 1);
    const std::size_t lastStart = from + random.below(last - from + 1);

    const TwoWay twoWay(bytesOf(pattern), pattern.size());
    const std::size_t found = twoWay.find(
        SearchWindows{bytesOf(pattern), pattern.size(),
                      reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size(), from},
        lastStart);
    const std::size_t first = std::string_view(text).find(pattern, from);
    if (first <= lastStart) {
      ASSERT_EQ(found, first) << "round " << round << " " << pattern;
    } else {
      ASSERT_GT(found, lastStart) << "round " << round << " " << pattern;
    }
  }
}

TEST(Probes, RareBytesOfDifferentValueFirst) {
  struct Case {
    std::string pattern;
    std::set<std::size_t> firstTwo;
  } cases[] = {
      // q and z are rarer in text than e and t; of the repeated a, one position.
      {"the quiz", {4, 7}},
      {"aaaaaaaab", {8, 0}},
      {"baaaaaaaa", {0, 1}},
      {"aaaaaaaaaaaa", {0, 1}},
  };
  for (const Case& c : cases) {
    const Probes probes = chooseProbes(bytesOf(c.pattern), c.pattern.size());
    ASSERT_EQ(probes.count, Probes::kMax) << c.pattern;
    EXPECT_EQ((std::set<std::size_t>{probes.offset[0], probes.offset[1]}), c.firstTwo) << c.pattern;
    std::set<std::size_t> offsets;
    for (std::size_t p = 0; p < probes.count; ++p) {
      offsets.insert(probes.offset[p]);
      EXPECT_EQ(probes.byte[p], static_cast<unsigned char>(c.pattern[probes.offset[p]]));
    }
    EXPECT_EQ(offsets.size(), probes.count) << c.pattern;
  }
  // Short patterns are probed whole, so that a window that passes holds the pattern.
  const Probes whole = chooseProbes(bytesOf("abc"), 3);
  ASSERT_EQ(whole.count, 3u);
  EXPECT_EQ((std::set<std::size_t>(whole.offset, whole.offset + 3)),
            (std::set<std::size_t>{0, 1, 2}));
}
