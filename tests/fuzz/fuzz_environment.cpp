// Environment::getInteger on arbitrary variable texts, against strtoll clamped to int.
#include <kiv/system.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kAssignment[] = "KIV_FUZZ_VARIABLE=";

int reference(const std::string& text, int fallback) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin) return fallback;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// setenv keeps a copy of every value it was ever given (the C library cannot know whether an
// old one is still in use), so a fuzzer would run out of memory. putenv takes this one buffer
// itself: each input rewrites it in place, and nothing is allocated per input.
void setVariable(const std::string& text) {
  static char s_buffer[sizeof kAssignment + (1 << 16)];
  static const bool s_placed = [] {
    std::memcpy(s_buffer, kAssignment, sizeof kAssignment);
    return ::putenv(s_buffer) == 0;
  }();
  if (!s_placed) __builtin_trap();
  std::memcpy(s_buffer + sizeof kAssignment - 1, text.c_str(), text.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  if (text.find('=') != std::string::npos || text.size() >= (1 << 16)) return 0;
  setVariable(text);
  if (KIV::Environment::getInteger("KIV_FUZZ_VARIABLE", -12345) != reference(text, -12345))
    __builtin_trap();
  return 0;
}
