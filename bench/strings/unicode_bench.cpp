// UnicodeString conversions of 16 MiB texts against glibc's iconv and ICU doing the same
// conversion in the same run, with memcpy of the input as the bandwidth reference. Every
// implementation writes into memory it allocates for the call, as UnicodeString must, from glibc's
// heap with its default settings, as an application gets it.
//
// Texts: synthetic ASCII, European, CJK and a mix with emoji, and real word lists of several
// scripts where the Debian packages that hold them are installed. Each case also reports the peak
// memory one conversion adds to the process (measured in a child process), beyond its output, per
// code point: `extra_per_cp`.
#include "strings/texts.h"

#include <kiv/strings.h>

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using KIV::UnicodeString;
using KIV::WideChar;
using KIV::WideString;

namespace {

constexpr size_t kInputSize = 16 << 20;

// A text's code points: words of 2 to 9 letters drawn from pick(), separated by spaces (or by
// the ideographic comma and full stop in CJK text) and now and then a newline.
std::vector<uint32_t> words(size_t count, uint32_t (*pick)(std::mt19937&), bool ideographic) {
  std::mt19937 engine(42);
  std::vector<uint32_t> text;
  while (text.size() < count) {
    for (size_t letters = 2 + engine() % 8; letters > 0; --letters) text.push_back(pick(engine));
    if (engine() % 12 == 0) {
      text.push_back('\n');
    } else {
      text.push_back(ideographic ? 0x3001 + engine() % 2 : ' ');
    }
  }
  return text;
}

using KIV::Bench::asciiLetter;
using KIV::Bench::cjkLetter;
using KIV::Bench::europeanLetter;
using KIV::Bench::mixedLetter;

void check(UErrorCode status) {
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
}

// The UTF-8 of the code points, cut to at most kInputSize bytes at a character boundary.
std::string utf8Of(const std::vector<uint32_t>& codePoints) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  std::u16string wide(2 * codePoints.size(), u'\0');
  u_strFromUTF32(wide.data(), static_cast<int32_t>(wide.size()), &units,
                 reinterpret_cast<const UChar32*>(codePoints.data()),
                 static_cast<int32_t>(codePoints.size()), &status);
  check(status);
  std::string utf8(3 * static_cast<size_t>(units), '\0');
  int32_t size = 0;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &size, wide.data(), units, &status);
  check(status);
  size_t cut = std::min<size_t>(static_cast<size_t>(size), kInputSize);
  while ((static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  utf8.resize(cut);
  return utf8;
}

WideString wideOf(const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  WideString wide(utf8.size(), 0);
  u_strFromUTF8(reinterpret_cast<UChar*>(wide.data()), static_cast<int32_t>(wide.size()), &units,
                utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  check(status);
  wide.resize(static_cast<size_t>(units));
  return wide;
}

std::string latin1Of(const std::vector<uint32_t>& codePoints) {
  return std::string(codePoints.begin(), codePoints.begin() + kInputSize);
}

struct Input {
  std::string name;
  std::string utf8;
  WideString wide;
  std::string latin1;  // empty when the text has no Latin-1 form
  size_t codePoints = 0;
};

size_t countCodePoints(const std::string& utf8) {
  size_t count = 0;
  for (char b : utf8) count += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
  return count;
}

Input makeInput(const std::string& name, uint32_t (*pick)(std::mt19937&), bool latin1) {
  const std::vector<uint32_t> codePoints = words(kInputSize, pick, pick == cjkLetter);
  Input input{name, utf8Of(codePoints), {}, latin1 ? latin1Of(codePoints) : std::string()};
  input.wide = wideOf(input.utf8);
  return input;
}

// A word list read whole, converted to UTF-8 from `encoding`, repeated up to kInputSize bytes and
// cut there at a character boundary. Empty when the file is not there.
std::string realText(const char* path, const char* encoding);

// Latin-1 of UTF-8 text whose code points are all below 0x100, else empty.
std::string latin1OfUTF8(const std::string& utf8) {
  std::string latin1;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      latin1 += static_cast<char>(b);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
      latin1 += static_cast<char>(((b & 0x1F) << 6) | (utf8[++i] & 0x3F));
    } else {
      return std::string();
    }
  }
  return latin1;
}

Input makeRealInput(const std::string& name, const char* path, const char* encoding) {
  Input input{name, realText(path, encoding), {}, {}};
  if (input.utf8.empty()) return input;
  input.wide = wideOf(input.utf8);
  input.latin1 = latin1OfUTF8(input.utf8);
  return input;
}

template <class T>
std::unique_ptr<T[]> uninitialised(size_t count) {
  return std::unique_ptr<T[]>(new T[count]);
}

class Iconv {
public:
  Iconv(const char* to, const char* from) : m_converter(iconv_open(to, from)) {
    // iconv_open's value for failure.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (m_converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  }
  ~Iconv() { iconv_close(m_converter); }

  size_t convert(const void* input, size_t size, char* output, size_t room) {
    iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
    char* in = static_cast<char*>(const_cast<void*>(input));
    char* out = output;
    if (iconv(m_converter, &in, &size, &out, &room) == static_cast<size_t>(-1))
      throw std::runtime_error("iconv");
    return static_cast<size_t>(out - output);
  }

  // The whole of a text whose result is at most four times as long.
  std::string convertAll(const std::string& input) {
    std::string output(4 * input.size(), '\0');
    output.resize(convert(input.data(), input.size(), output.data(), output.size()));
    return output;
  }

private:
  iconv_t m_converter;
};

using Run = std::function<void(benchmark::State&)>;

// One of /proc/self/status's sizes in kB.
long statusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size() + 1, field + ":") == 0)
      return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The most memory `once` adds to the process's resident set at any moment, in bytes: run in a
// child whose heap has given back what it could and whose peak was reset just before.
double peakGrowth(const std::function<void()>& once) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = statusKiB("VmRSS");
    once();
    const double growth = 1024.0 * static_cast<double>(statusKiB("VmHWM") - before);
    const ssize_t written = write(pipeEnds[1], &growth, sizeof growth);
    _exit(written == sizeof growth ? 0 : 1);
  }
  double growth = -1;
  close(pipeEnds[1]);
  if (read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return growth;
}

struct Case {
  size_t bytes;        // of input
  size_t codePoints;   // of the text
  size_t outputBytes;  // of the result
};

// Registers run, and one more conversion by `once` for its peak memory beyond the output.
void add(const std::string& family, const std::string& implementation, const Input& input,
         const Case& c, const Run& run, const std::function<void()>& once = {}) {
  const std::string name = family + "/" + implementation + "/" + input.name;
  benchmark::RegisterBenchmark(name.c_str(), [run, c, once](benchmark::State& state) {
    run(state);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.bytes));
    if (once) {
      state.counters["extra_per_cp"] = (peakGrowth(once) - static_cast<double>(c.outputBytes)) /
                                       static_cast<double>(c.codePoints);
    }
  })->Unit(benchmark::kMillisecond);
}

// Runs once() in every iteration.
Run repeat(const std::function<void()>& once) {
  return [once](benchmark::State& state) {
    for (auto _ : state) once();
  };
}

// Copies size bytes into a buffer kept for the whole run: the bandwidth reference.
void addMemcpy(const std::string& family, const Input& input, const void* data, size_t size) {
  add(family, "memcpy", input, {size, 1, 0}, [data, size](benchmark::State& state) {
    auto target = uninitialised<char>(size);
    for (auto _ : state) {
      std::memcpy(target.get(), data, size);
      benchmark::DoNotOptimize(target.get());
      benchmark::ClobberMemory();
    }
  });
}

// Peers write into room for the longest result, as a caller that does not measure first must.
void addUTF8ToWide(const Input& input) {
  const std::string family = "utf8_to_utf16";
  const std::string& utf8 = input.utf8;
  const Case c{utf8.size(), input.codePoints, 2 * input.wide.size()};
  const auto kiv = [&utf8] {
    UnicodeString* text = UnicodeString::createFromUTF8String(utf8);
    benchmark::DoNotOptimize(text->asWideString());
    text->destroy();
  };
  add(family, "kiv", input, c, repeat(kiv), kiv);
  const auto icu = [&utf8] {
    auto wide = uninitialised<UChar>(utf8.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8(wide.get(), static_cast<int32_t>(utf8.size()), &units, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    check(status);
    benchmark::DoNotOptimize(wide.get());
  };
  add(family, "icu", input, c, repeat(icu), icu);
  add(family, "iconv", input, c, [&utf8](benchmark::State& state) {
    Iconv converter("UTF-16LE", "UTF-8");
    for (auto _ : state) {
      auto wide = uninitialised<char>(2 * utf8.size());
      benchmark::DoNotOptimize(
          converter.convert(utf8.data(), utf8.size(), wide.get(), 2 * utf8.size()));
    }
  });
  addMemcpy(family, input, utf8.data(), utf8.size());
}

void addWideToUTF8(const Input& input) {
  const std::string family = "utf16_to_utf8";
  const WideString& wide = input.wide;
  const size_t bytes = wide.size() * sizeof(WideChar);
  const Case c{bytes, input.codePoints, input.utf8.size()};
  const auto kiv = [&wide] {
    UnicodeString* text = UnicodeString::createFromWideString(wide);
    benchmark::DoNotOptimize(text->asUTF8String());
    text->destroy();
  };
  add(family, "kiv", input, c, repeat(kiv), kiv);
  const auto icu = [&wide] {
    auto utf8 = uninitialised<char>(3 * wide.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    u_strToUTF8(utf8.get(), static_cast<int32_t>(3 * wide.size()), &size,
                reinterpret_cast<const UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                &status);
    check(status);
    benchmark::DoNotOptimize(utf8.get());
  };
  add(family, "icu", input, c, repeat(icu), icu);
  add(family, "iconv", input, c, [&wide, bytes](benchmark::State& state) {
    Iconv converter("UTF-8", "UTF-16LE");
    for (auto _ : state) {
      auto utf8 = uninitialised<char>(3 * wide.size());
      benchmark::DoNotOptimize(converter.convert(wide.data(), bytes, utf8.get(), 3 * wide.size()));
    }
  });
  addMemcpy(family, input, wide.data(), bytes);
}

// The UTF-8 of Latin-1 text is longer than the text by its bytes from 0x80 on. (A synthetic text's
// UTF-8 is cut at the input size, so it holds fewer code points than its Latin-1 form.)
size_t utf8SizeOfLatin1(const std::string& latin1) {
  size_t size = latin1.size();
  for (char b : latin1) size += static_cast<unsigned char>(b) >> 7;
  return size;
}

void addLatin1ToUTF8(const Input& input) {
  const std::string family = "latin1_to_utf8";
  const std::string& latin1 = input.latin1;
  const Case c{latin1.size(), latin1.size(), utf8SizeOfLatin1(latin1)};
  const auto kiv = [&latin1] {
    UnicodeString* text = UnicodeString::createFromLatin1String(latin1);
    benchmark::DoNotOptimize(text->asUTF8String());
    text->destroy();
  };
  add(family, "kiv", input, c, repeat(kiv), kiv);
  add(family, "icu", input, c, [&latin1](benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* from = ucnv_open("ISO-8859-1", &status);
    UConverter* to = ucnv_open("UTF-8", &status);
    check(status);
    for (auto _ : state) {
      auto utf8 = uninitialised<char>(2 * latin1.size());
      char* out = utf8.get();
      const char* in = latin1.data();
      ucnv_convertEx(to, from, &out, out + 2 * latin1.size(), &in, in + latin1.size(), nullptr,
                     nullptr, nullptr, nullptr, true, true, &status);
      check(status);
      benchmark::DoNotOptimize(utf8.get());
    }
    ucnv_close(from);
    ucnv_close(to);
  });
  add(family, "iconv", input, c, [&latin1](benchmark::State& state) {
    Iconv converter("UTF-8", "ISO-8859-1");
    for (auto _ : state) {
      auto utf8 = uninitialised<char>(2 * latin1.size());
      benchmark::DoNotOptimize(
          converter.convert(latin1.data(), latin1.size(), utf8.get(), 2 * latin1.size()));
    }
  });
  addMemcpy(family, input, latin1.data(), latin1.size());
}

std::string realText(const char* path, const char* encoding) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::string();
  const std::string whole((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string utf8 =
      std::strcmp(encoding, "UTF-8") == 0 ? whole : Iconv("UTF-8", encoding).convertAll(whole);
  std::string text;
  while (text.size() < kInputSize && !utf8.empty()) text += utf8;
  size_t cut = std::min(text.size(), kInputSize);
  while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

}  // namespace

// Setting up the peers (ICU, iconv) and reading the word lists can throw; a run without them
// cannot start, so ending the program then is right.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  static std::vector<Input> inputs = {
      makeInput("ascii", asciiLetter, true),
      makeInput("european", europeanLetter, true),
      makeInput("cjk", cjkLetter, false),
      makeInput("emoji_mix", mixedLetter, false),
  };
  // Word lists of Debian's wbulgarian, wukrainian, wngerman, wfrench, wpolish, hunspell-el and
  // hunspell-ru; a list that is not installed is left out.
  static const struct {
    const char* name;
    const char* path;
    const char* encoding;
  } lists[] = {
      {"real_bg", "/usr/share/dict/bulgarian", "UTF-8"},
      {"real_uk", "/usr/share/dict/ukrainian", "UTF-8"},
      {"real_de", "/usr/share/dict/ngerman", "UTF-8"},
      {"real_fr", "/usr/share/dict/french", "UTF-8"},
      {"real_pl", "/usr/share/dict/polish", "UTF-8"},
      {"real_el", "/usr/share/hunspell/el_GR.dic", "ISO-8859-7"},
      {"real_ru", "/usr/share/hunspell/ru_RU.dic", "UTF-8"},
  };
  for (const auto& list : lists) {
    Input input = makeRealInput(list.name, list.path, list.encoding);
    if (input.utf8.empty()) {
      std::fprintf(stderr, "%s: %s is not there, left out\n", list.name, list.path);
      continue;
    }
    inputs.push_back(std::move(input));
  }
  for (Input& input : inputs) input.codePoints = countCodePoints(input.utf8);
  for (const Input& input : inputs) addUTF8ToWide(input);
  for (const Input& input : inputs) addWideToUTF8(input);
  for (const Input& input : inputs) {
    if (!input.latin1.empty()) addLatin1ToUTF8(input);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
