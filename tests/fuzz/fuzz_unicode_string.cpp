// The three UnicodeString factories and every view on arbitrary bytes, with the round trips
// that the encodings define: a UTF-8 input comes back from the UTF-8 view, a valid UTF-16 input
// from the wide view, a Latin-1 input from the Latin-1 view, and every view made again gives an
// equal string. Every vector level of the kernels runs in turn and must build the same views.
#include <kiv/strings.h>

#include "simd/cpu_features.h"
#include "simd/skipped_levels.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using KIV::UnicodeString;
using KIV::WideString;

bool equalAndDestroy(UnicodeString* again, const UnicodeString& original) {
  const bool equal = again != nullptr && *again == original;
  if (again != nullptr) again->destroy();
  return equal;
}

// Every view that exists makes an equal string again; the views end at a zero character, so
// only texts without one come back whole.
void checkViews(const UnicodeString& s) {
  if (const char* latin1 = s.asLatin1String(); latin1 != nullptr && *latin1 != '\0') {
    if (!equalAndDestroy(UnicodeString::createFromLatin1String(latin1), s)) __builtin_trap();
  }
  if (const char* utf8 = s.asUTF8String(); utf8 != nullptr && *utf8 != '\0') {
    if (!equalAndDestroy(UnicodeString::createFromUTF8String(utf8), s)) __builtin_trap();
  }
  if (const KIV::WideChar* wide = s.asWideString(); wide != nullptr) {
    if (!equalAndDestroy(UnicodeString::createFromWideString(WideString(wide)), s))
      __builtin_trap();
  }
  if (s.asUTF8String() != s.asUTF8String()) __builtin_trap();  // a built view stays where it is
}

WideString units(const std::string& bytes) {
  WideString text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<KIV::WideChar>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

// The views of s, or "null", as one text.
std::string describe(const UnicodeString* s) {
  if (s == nullptr) return "null";
  std::string all;
  const char* latin1 = s->asLatin1String();
  all += latin1 != nullptr ? std::string("L") + latin1 : std::string("-");
  const char* utf8 = s->asUTF8String();
  all += utf8 != nullptr ? std::string("U") + utf8 : std::string("-");
  const KIV::WideChar* wide = s->asWideString();
  if (wide == nullptr) return all + "-";
  const WideString units(wide);
  return all + "W" + std::string(reinterpret_cast<const char*>(units.data()), 2 * units.size());
}

std::string checkOneLevel(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  bool hasZero = bytes.find('\0') != std::string::npos;
  UnicodeString* s = nullptr;
  switch (data[0] % 3) {
    case 0:
      s = UnicodeString::createFromUTF8String(bytes);
      if (s != nullptr && !hasZero && std::strcmp(s->asUTF8String(), bytes.c_str()) != 0)
        __builtin_trap();
      break;
    case 1:
      s = UnicodeString::createFromLatin1String(bytes);
      if (s != nullptr && !hasZero && std::strcmp(s->asLatin1String(), bytes.c_str()) != 0)
        __builtin_trap();
      break;
    default: {
      const WideString wide = units(bytes);
      hasZero = wide.find(KIV::WideChar(0)) != WideString::npos;
      s = UnicodeString::createFromWideString(wide);
      if (s == nullptr) __builtin_trap();  // never null
      const KIV::WideChar* view = s->asWideString();
      if (view != nullptr && !hasZero && WideString(view) != wide) {
        __builtin_trap();
      }
    }
  }
  const std::string views = describe(s);
  if (s != nullptr) {
    if (!hasZero) checkViews(*s);
    s->destroy();
  }
  return views;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KIV::Test::reportSkippedLevels();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using KIV::detail::SimdLevel;
  const SimdLevel widest = KIV::detail::supportedSimdLevel();
  std::string first;
  for (SimdLevel level : KIV::detail::runningSimdLevels()) {
    KIV::detail::forceSimdLevel(level);
    const std::string views = checkOneLevel(data, size);
    if (level == SimdLevel::kScalar) first = views;
    if (views != first) __builtin_trap();
  }
  KIV::detail::forceSimdLevel(widest);
  return 0;
}
