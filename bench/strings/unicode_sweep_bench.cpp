// UnicodeString round trips at every size from 8 bytes to 16 MiB against ICU's C++ string
// (icu::UnicodeString, which keeps short texts inside the object), glibc's iconv and memcpy of the
// input, in the same run. Each case is what a caller does with one text: make the string from
// one encoding, ask for another, release it. Every side allocates what it returns, from glibc's
// heap with its default settings; iconv writes into room for the longest result, as a caller that
// does not measure first must.
//
// Names are "family/implementation/text/bytes" (bench/plot_ratio.py draws them); the label of our
// cases is the vector level the library chose.
#include "strings/texts.h"

#include "simd/cpu_features.h"

#include <kiv/strings.h>

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using KIV::UnicodeString;
using KIV::Bench::Text;

namespace {

class Iconv {
public:
  Iconv(const char* to, const char* from) : m_converter(iconv_open(to, from)) {
    // iconv_open's value for failure.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (m_converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  }
  ~Iconv() { iconv_close(m_converter); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Into a new buffer of `room` bytes, as a caller that keeps the result.
  std::unique_ptr<char[]> convert(const void* input, size_t size, size_t room) {
    std::unique_ptr<char[]> output(new char[room]);
    iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
    char* in = static_cast<char*>(const_cast<void*>(input));
    char* out = output.get();
    if (iconv(m_converter, &in, &size, &out, &room) == static_cast<size_t>(-1))
      throw std::runtime_error("iconv");
    return output;
  }

private:
  iconv_t m_converter;
};

const char* ourLevel() {
  return KIV::detail::simdLevelName(KIV::detail::supportedSimdLevel());
}

template <class Once>
void add(const std::string& family, const std::string& implementation, const Text& text,
         size_t bytes, bool ours, Once once) {
  const std::string name = family + "/" + implementation + "/" + text.name;
  benchmark::RegisterBenchmark(name.c_str(), [once, bytes, ours](benchmark::State& state) {
    for (auto _ : state) once();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    if (ours) state.SetLabel(ourLevel());
  });
}

void addMemcpy(const std::string& family, const Text& text, const void* data, size_t bytes) {
  add(family, "memcpy", text, bytes, false, [data, bytes] {
    std::unique_ptr<char[]> copy(new char[bytes]);
    std::memcpy(copy.get(), data, bytes);
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  });
}

void addUTF8ToWide(const Text& text) {
  const std::string family = "utf8_to_utf16";
  const std::string& utf8 = text.utf8;
  add(family, "kiv", text, utf8.size(), true, [&utf8] {
    UnicodeString* s = UnicodeString::createFromUTF8String(utf8);
    benchmark::DoNotOptimize(s->asWideString());
    s->destroy();
  });
  add(family, "icu", text, utf8.size(), false, [&utf8] {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
    benchmark::DoNotOptimize(s.getTerminatedBuffer());
  });
  add(family, "iconv", text, utf8.size(), false, [&utf8] {
    static Iconv converter("UTF-16LE", "UTF-8");
    benchmark::DoNotOptimize(converter.convert(utf8.data(), utf8.size(), 2 * utf8.size() + 2));
  });
  addMemcpy(family, text, utf8.data(), utf8.size());
}

void addWideToUTF8(const Text& text) {
  const std::string family = "utf16_to_utf8";
  const auto& wide = text.wide;
  const size_t bytes = wide.size() * sizeof(KIV::WideChar);
  add(family, "kiv", text, bytes, true, [&wide] {
    UnicodeString* s = UnicodeString::createFromWideString(wide);
    benchmark::DoNotOptimize(s->asUTF8String());
    s->destroy();
  });
  add(family, "icu", text, bytes, false, [&wide] {
    const icu::UnicodeString s(reinterpret_cast<const UChar*>(wide.data()),
                               static_cast<int32_t>(wide.size()));
    std::string utf8;
    s.toUTF8String(utf8);
    benchmark::DoNotOptimize(utf8.data());
  });
  add(family, "iconv", text, bytes, false, [&wide, bytes] {
    static Iconv converter("UTF-8", "UTF-16LE");
    benchmark::DoNotOptimize(converter.convert(wide.data(), bytes, 3 * wide.size() + 1));
  });
  addMemcpy(family, text, wide.data(), bytes);
}

void addLatin1ToUTF8(const Text& text) {
  const std::string family = "latin1_to_utf8";
  const std::string& latin1 = text.latin1;
  add(family, "kiv", text, latin1.size(), true, [&latin1] {
    UnicodeString* s = UnicodeString::createFromLatin1String(latin1);
    benchmark::DoNotOptimize(s->asUTF8String());
    s->destroy();
  });
  add(family, "icu", text, latin1.size(), false, [&latin1] {
    const icu::UnicodeString s(latin1.data(), static_cast<int32_t>(latin1.size()), "ISO-8859-1");
    std::string utf8;
    s.toUTF8String(utf8);
    benchmark::DoNotOptimize(utf8.data());
  });
  add(family, "iconv", text, latin1.size(), false, [&latin1] {
    static Iconv converter("UTF-8", "ISO-8859-1");
    benchmark::DoNotOptimize(converter.convert(latin1.data(), latin1.size(), 2 * latin1.size()));
  });
  addMemcpy(family, text, latin1.data(), latin1.size());
}

}  // namespace

// Setting up the peers can throw; a run without them cannot start, so ending the program then is
// right.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  static const size_t kSizes[] = {8,    16,   24,    32,    64,      128,     256,     512,
                                  1024, 4096, 16384, 65536, 1 << 18, 1 << 20, 1 << 22, 1 << 24};
  static std::vector<Text> texts;
  for (size_t bytes : kSizes) {
    texts.push_back(KIV::Bench::makeText("ascii", KIV::Bench::asciiLetter, bytes));
    texts.push_back(KIV::Bench::makeText("european", KIV::Bench::europeanLetter, bytes));
    texts.push_back(KIV::Bench::makeText("cjk", KIV::Bench::cjkLetter, bytes));
    texts.push_back(KIV::Bench::makeText("emoji_mix", KIV::Bench::mixedLetter, bytes));
  }
  // The name's size is the size asked for, so that every text of a size lines up in the chart.
  const size_t textsPerSize = texts.size() / std::size(kSizes);
  for (size_t i = 0; i < texts.size(); ++i) {
    texts[i].name += "/" + std::to_string(kSizes[i / textsPerSize]);
  }
  for (const Text& text : texts) addUTF8ToWide(text);
  for (const Text& text : texts) addWideToUTF8(text);
  for (const Text& text : texts) {
    if (!text.latin1.empty()) addLatin1ToUTF8(text);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
