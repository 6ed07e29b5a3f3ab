// UnicodeString conversions of 16 MiB texts against glibc's iconv and ICU doing the same
// conversion in the same run, with memcpy of the input as the bandwidth reference. Every
// implementation writes into memory it allocates for the call, as UnicodeString must.
//
// glibc returns every block above 32 MiB to the kernel when it is freed, so each call would get
// fresh pages, and on a virtual machine their first touch costs more than any conversion. By
// default the heap keeps its memory, so that the figures compare conversions; with
// --default_allocator they show what a process with glibc's defaults pays.
#include <kiv/strings.h>

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <malloc.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using KIV::UnicodeString;
using KIV::WideChar;
using KIV::WideString;

namespace {

constexpr size_t s_inputSize = 16 << 20;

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

uint32_t asciiLetter(std::mt19937& engine) {
  return 'a' + engine() % 26;
}

// About one letter in ten accented, as in French or German: 82% of the UTF-8 bytes are ASCII.
uint32_t europeanLetter(std::mt19937& engine) {
  static const uint32_t accented[] = {0xE9, 0xE8, 0xE0, 0xFC, 0xF6, 0xE4, 0xDF, 0xE7, 0xF1, 0xEA};
  return engine() % 9 == 0 ? accented[engine() % 10] : asciiLetter(engine);
}

uint32_t cjkLetter(std::mt19937& engine) {
  return 0x4E00 + engine() % 0x5200;
}

// Latin, Cyrillic, CJK and emoji in the same text, so that every length of sequence follows
// every other.
uint32_t mixedLetter(std::mt19937& engine) {
  switch (engine() % 10) {
    case 0:
      return 0x0410 + engine() % 0x40;
    case 1:
      return cjkLetter(engine);
    case 2:
    case 3:
      return 0x1F600 + engine() % 0x50;
    default:
      return asciiLetter(engine);
  }
}

void check(UErrorCode status) {
  if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
}

// The UTF-8 of the code points, cut to at most s_inputSize bytes at a character boundary.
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
  size_t cut = std::min<size_t>(static_cast<size_t>(size), s_inputSize);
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
  wide.resize(units);
  return wide;
}

std::string latin1Of(const std::vector<uint32_t>& codePoints) {
  return std::string(codePoints.begin(), codePoints.begin() + s_inputSize);
}

struct Input {
  std::string name;
  std::string utf8;
  WideString wide;
  std::string latin1;  // empty when the text has no Latin-1 form
};

Input makeInput(const std::string& name, uint32_t (*pick)(std::mt19937&), bool latin1) {
  const std::vector<uint32_t> codePoints = words(s_inputSize, pick, pick == cjkLetter);
  Input input{name, utf8Of(codePoints), {}, latin1 ? latin1Of(codePoints) : std::string()};
  input.wide = wideOf(input.utf8);
  return input;
}

template <class T>
std::unique_ptr<T[]> uninitialised(size_t count) {
  return std::unique_ptr<T[]>(new T[count]);
}

class Iconv {
public:
  Iconv(const char* to, const char* from) : m_converter(iconv_open(to, from)) {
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

private:
  iconv_t m_converter;
};

using Run = std::function<void(benchmark::State&)>;

void add(const std::string& family, const std::string& implementation, const Input& input,
         size_t bytes, Run run) {
  const std::string name = family + "/" + implementation + "/" + input.name;
  benchmark::RegisterBenchmark(name.c_str(), [run, bytes](benchmark::State& state) {
    run(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  })->Unit(benchmark::kMillisecond);
}

// Copies size bytes into a buffer kept for the whole run: the bandwidth reference.
void addMemcpy(const std::string& family, const Input& input, const void* data, size_t size) {
  add(family, "memcpy", input, size, [data, size](benchmark::State& state) {
    auto target = uninitialised<char>(size);
    for (auto _ : state) {
      std::memcpy(target.get(), data, size);
      benchmark::DoNotOptimize(target.get());
      benchmark::ClobberMemory();
    }
  });
}

void addUTF8ToWide(const Input& input) {
  const std::string family = "utf8_to_utf16";
  const std::string& utf8 = input.utf8;
  add(family, "kiv", input, utf8.size(), [&utf8](benchmark::State& state) {
    for (auto _ : state) {
      UnicodeString* text = UnicodeString::createFromUTF8String(utf8);
      benchmark::DoNotOptimize(text->asWideString());
      text->destroy();
    }
  });
  add(family, "icu", input, utf8.size(), [&utf8](benchmark::State& state) {
    for (auto _ : state) {
      auto wide = uninitialised<UChar>(utf8.size());
      UErrorCode status = U_ZERO_ERROR;
      int32_t units = 0;
      u_strFromUTF8(wide.get(), static_cast<int32_t>(utf8.size()), &units, utf8.data(),
                    static_cast<int32_t>(utf8.size()), &status);
      check(status);
      benchmark::DoNotOptimize(wide.get());
    }
  });
  add(family, "iconv", input, utf8.size(), [&utf8](benchmark::State& state) {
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
  add(family, "kiv", input, bytes, [&wide](benchmark::State& state) {
    for (auto _ : state) {
      UnicodeString* text = UnicodeString::createFromWideString(wide);
      benchmark::DoNotOptimize(text->asUTF8String());
      text->destroy();
    }
  });
  add(family, "icu", input, bytes, [&wide](benchmark::State& state) {
    for (auto _ : state) {
      auto utf8 = uninitialised<char>(3 * wide.size());
      UErrorCode status = U_ZERO_ERROR;
      int32_t size = 0;
      u_strToUTF8(utf8.get(), static_cast<int32_t>(3 * wide.size()), &size,
                  reinterpret_cast<const UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                  &status);
      check(status);
      benchmark::DoNotOptimize(utf8.get());
    }
  });
  add(family, "iconv", input, bytes, [&wide, bytes](benchmark::State& state) {
    Iconv converter("UTF-8", "UTF-16LE");
    for (auto _ : state) {
      auto utf8 = uninitialised<char>(3 * wide.size());
      benchmark::DoNotOptimize(converter.convert(wide.data(), bytes, utf8.get(), 3 * wide.size()));
    }
  });
  addMemcpy(family, input, wide.data(), bytes);
}

void addLatin1ToUTF8(const Input& input) {
  const std::string family = "latin1_to_utf8";
  const std::string& latin1 = input.latin1;
  add(family, "kiv", input, latin1.size(), [&latin1](benchmark::State& state) {
    for (auto _ : state) {
      UnicodeString* text = UnicodeString::createFromLatin1String(latin1);
      benchmark::DoNotOptimize(text->asUTF8String());
      text->destroy();
    }
  });
  add(family, "icu", input, latin1.size(), [&latin1](benchmark::State& state) {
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
  add(family, "iconv", input, latin1.size(), [&latin1](benchmark::State& state) {
    Iconv converter("UTF-8", "ISO-8859-1");
    for (auto _ : state) {
      auto utf8 = uninitialised<char>(2 * latin1.size());
      benchmark::DoNotOptimize(
          converter.convert(latin1.data(), latin1.size(), utf8.get(), 2 * latin1.size()));
    }
  });
  addMemcpy(family, input, latin1.data(), latin1.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[argc - 1], "--default_allocator") == 0) {
    --argc;
  } else {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }
  static const std::vector<Input> inputs = {
      makeInput("ascii", asciiLetter, true),
      makeInput("european", europeanLetter, true),
      makeInput("cjk", cjkLetter, false),
      makeInput("emoji_mix", mixedLetter, false),
  };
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
