#include "platform/platform.h"

#include <windows.h>
#include <winsock2.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace KIV::detail {

const char* const kFileSeparator = "\\";
const char* const kDynamicLibraryExtension = ".dll";

const char* getEnvironmentVariable(const char* name) {
  return std::getenv(name);
}

std::int64_t calendarSeconds() {
  return static_cast<std::int64_t>(_time64(nullptr));
}

bool toLocalTime(std::int64_t seconds, std::tm& local) {
  const __time64_t t = static_cast<__time64_t>(seconds);
  const std::tm* converted = _localtime64(&t);
  if (converted == nullptr) return false;
  local = *converted;
  return true;
}

std::size_t formatTime(char* buffer, std::size_t size, const char* format, const std::tm& local) {
  return std::strftime(buffer, size, format, &local);
}

namespace {

// The path's bytes up to the first NUL, read as UTF-8 (malformed sequences replaced).
std::vector<wchar_t> widePath(const std::string& path) {
  const char* bytes = path.c_str();
  const int units = MultiByteToWideChar(CP_UTF8, 0, bytes, -1, nullptr, 0);
  std::vector<wchar_t> wide(units > 0 ? static_cast<std::size_t>(units) : 1, L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, bytes, -1, wide.data(), units);
  return wide;
}

}  // namespace

int statPath(const std::string& path, unsigned& mode) {
  struct _stat64 status {};
  const int result = _wstat64(widePath(path).data(), &status);
  if (result == 0) mode = static_cast<unsigned>(status.st_mode);
  return result;
}

std::filesystem::path nativePath(const std::string& path) {
  return widePath(path).data();
}

// Removing through the narrow call would read the bytes in the active code page and could remove
// another file than the one tested; the same UTF-16 path is used for both.
bool removeFile(const std::string& path) {
  return _wremove(widePath(path).data()) == 0;
}

bool hostName(std::string& name) {
  char buffer[256];
  if (gethostname(buffer, sizeof buffer) != 0) return false;
  buffer[sizeof buffer - 1] = '\0';
  name = buffer;
  return true;
}

namespace {
std::int64_t toInteger(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
}
}  // namespace

void processTimes(std::int64_t& kernel, std::int64_t& user) {
  FILETIME creation{}, exit{}, kernelTime{}, userTime{};
  GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernelTime, &userTime);
  kernel = toInteger(kernelTime);
  user = toInteger(userTime);
}

void breakIntoDebugger() {
  DebugBreak();
}

}  // namespace KIV::detail
