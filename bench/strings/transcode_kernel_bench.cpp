// The conversion kernels alone, at every vector level that runs here, on 16 MiB texts and on one
// of 64 KiB that the caches hold: the chain of kernels that UnicodeString runs for each conversion
// (one validating pass into the stored width, or scan and decode; then build the view), writing
// into buffers of the right size that were made and touched before the clock starts. This is the
// kernels' speed, apart from the heap and the page faults of fresh memory that the round trips of
// kiv_bench_strings and kiv_bench_strings_sweep include.
//
// Names are "family/kiv_<level>/text"; GB/s are of the input.
#include "strings/texts.h"

#include "simd/cpu_features.h"
#include "strings/transcode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using KIV::WideChar;
using KIV::Bench::Text;
using KIV::detail::SimdLevel;
using KIV::detail::Transcoder;

namespace {

constexpr size_t kBytes = 16 << 20;

// Room for every stored width and view, touched once.
struct Room {
  std::vector<unsigned char> codePoints = std::vector<unsigned char>(4 * kBytes + 4, 1);
  std::vector<WideChar> wide = std::vector<WideChar>(2 * kBytes + 2, 1);
  std::vector<char> utf8 = std::vector<char>(4 * kBytes + 4, 1);
};

const unsigned char* bytesOf(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// As createFromUTF8String: one validating pass into bytes where the level has one and the first
// 64 bytes hold no code point past Latin-1, else scan and decode. BMP code points go into
// room.wide, which they are the view of, the others into room.codePoints.
KIV::detail::UTF8Shape decodeStored(const Transcoder& k, const std::string& utf8, Room& room) {
  KIV::detail::UTF8Shape shape;
  const unsigned char* const text = bytesOf(utf8);
  const size_t size = utf8.size();
  const bool wide = std::any_of(text, text + std::min<size_t>(size, 64),
                                [](unsigned char byte) { return byte >= 0xC4; });
  if (k.decodeUTF8InOnePassTo1 != nullptr && !wide &&
      k.decodeUTF8InOnePassTo1(text, size, room.codePoints.data(), shape)) {
    return shape;
  }
  if (!k.scanUTF8(text, size, shape)) throw std::runtime_error("invalid UTF-8");
  if (shape.largestByte < 0x80) {
    std::copy(utf8.begin(), utf8.end(), room.codePoints.data());
  } else if (shape.largestByte < 0xC4) {
    k.decodeUTF8To1(text, size, room.codePoints.data(), shape.length);
  } else if (shape.largestByte < 0xF0) {
    k.decodeUTF8To2(text, size, room.wide.data(), shape.length);
  } else {
    k.decodeUTF8To4(text, size, reinterpret_cast<uint32_t*>(room.codePoints.data()), shape.length);
  }
  return shape;
}

// As createFromUTF8String and asWideString: decode, then widen or encode the wide view.
void utf8ToWide(const Transcoder& k, const std::string& utf8, Room& room) {
  const KIV::detail::UTF8Shape shape = decodeStored(k, utf8, room);
  if (shape.largestByte < 0xC4) {
    k.widenTo2(room.codePoints.data(), shape.length, room.wide.data());
  } else if (shape.largestByte >= 0xF0) {
    k.encodeUTF16From4(reinterpret_cast<uint32_t*>(room.codePoints.data()), shape.length,
                       room.wide.data(), room.wide.size());
  }
  benchmark::DoNotOptimize(room.wide.data());
}

// As createFromWideString and asUTF8String: narrowed, copied, or decoded into four bytes (in one
// validating pass where the level has one), then encoded.
void wideToUTF8(const Transcoder& k, const std::basic_string<WideChar>& wide, Room& room) {
  const size_t count = wide.size();
  size_t extra = 0;
  if (k.narrowLatin1Units(wide.data(), count, room.codePoints.data(), extra) == count) {
    if (extra != 0)
      k.encodeUTF8From1(room.codePoints.data(), count, room.utf8.data(), count + extra);
  } else if (extra = 0,
             k.copyBMPUnits(wide.data(), count, reinterpret_cast<WideChar*>(room.codePoints.data()),
                            extra) == count) {
    k.encodeUTF8From2(reinterpret_cast<WideChar*>(room.codePoints.data()), count, room.utf8.data(),
                      count + extra);
  } else {
    KIV::detail::UTF16Shape shape;
    auto* stored = reinterpret_cast<uint32_t*>(room.codePoints.data());
    if (k.decodeUTF16InOnePassTo4 != nullptr) {
      if (!k.decodeUTF16InOnePassTo4(wide.data(), count, stored, shape)) {
        throw std::runtime_error("invalid UTF-16");
      }
    } else {
      if (!k.scanUTF16(wide.data(), count, shape)) throw std::runtime_error("invalid UTF-16");
      k.decodeUTF16To4(wide.data(), count, stored, count - shape.pairs);
    }
    k.encodeUTF8From4(stored, count - shape.pairs, room.utf8.data(),
                      count + shape.extraBytes - 2 * shape.pairs);
  }
  benchmark::DoNotOptimize(room.utf8.data());
}

// As createFromLatin1String and asUTF8String.
void latin1ToUTF8(const Transcoder& k, const std::string& latin1, Room& room) {
  const size_t twoByte = k.copyLatin1(bytesOf(latin1), latin1.size(), room.codePoints.data());
  if (twoByte != 0) {
    k.encodeUTF8From1(room.codePoints.data(), latin1.size(), room.utf8.data(),
                      latin1.size() + twoByte);
  }
  benchmark::DoNotOptimize(room.utf8.data());
}

template <class Convert>
void add(const std::string& family, SimdLevel level, const Text& text, size_t bytes,
         Convert convert) {
  const std::string name = family + "/kiv_" + KIV::detail::simdLevelName(level) + "/" + text.name;
  benchmark::RegisterBenchmark(name.c_str(), [=, &text](benchmark::State& state) {
    KIV::detail::forceSimdLevel(level);
    const Transcoder& kernels = KIV::detail::transcoder();
    static Room room;
    for (auto _ : state) convert(kernels, text, room);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.SetLabel(KIV::detail::simdLevelName(KIV::detail::simdLevel()));
    KIV::detail::forceSimdLevel(KIV::detail::supportedSimdLevel());
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

// A text that the kernels refuse cannot be measured, so ending the program then is right.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  static const std::vector<Text> texts = {
      KIV::Bench::makeText("ascii", KIV::Bench::asciiLetter, kBytes),
      KIV::Bench::makeText("european", KIV::Bench::europeanLetter, kBytes),
      KIV::Bench::makeText("cjk", KIV::Bench::cjkLetter, kBytes),
      KIV::Bench::makeText("emoji_mix", KIV::Bench::mixedLetter, kBytes),
      KIV::Bench::makeText("european_64k", KIV::Bench::europeanLetter, 64 << 10),
  };
  for (SimdLevel level : KIV::detail::runningSimdLevels()) {
    for (const Text& text : texts) {
      add("utf8_to_utf16", level, text, text.utf8.size(),
          [](const Transcoder& k, const Text& t, Room& r) { utf8ToWide(k, t.utf8, r); });
      add("utf16_to_utf8", level, text, text.wide.size() * sizeof(WideChar),
          [](const Transcoder& k, const Text& t, Room& r) { wideToUTF8(k, t.wide, r); });
      if (!text.latin1.empty()) {
        add("latin1_to_utf8", level, text, text.latin1.size(),
            [](const Transcoder& k, const Text& t, Room& r) { latin1ToUTF8(k, t.latin1, r); });
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
