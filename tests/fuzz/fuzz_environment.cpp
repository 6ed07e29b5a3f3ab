// Environment::getInteger on arbitrary variable texts, against strtoll clamped to int.
#include <kiv/system.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
int reference(const std::string& text, int fallback) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin) return fallback;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  if (text.find('=') != std::string::npos) return 0;
  ::setenv("KIV_FUZZ_VARIABLE", text.c_str(), 1);
  if (KIV::Environment::getInteger("KIV_FUZZ_VARIABLE", -12345) != reference(text, -12345))
    __builtin_trap();
  return 0;
}
