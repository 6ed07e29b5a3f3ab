#include "platform/platform.h"

#include <windows.h>
#include <winsock2.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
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

bool isSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Units of the path's root, whose separator is part of it: "C:\", "\", "\\server\share\".
std::size_t rootLength(const std::vector<wchar_t>& path, std::size_t length) {
  if (length >= 2 && path[1] == L':') return length >= 3 && isSeparator(path[2]) ? 3 : 2;
  if (length == 0 || !isSeparator(path[0])) return 0;
  if (length < 2 || !isSeparator(path[1])) return 1;
  std::size_t serverEnd = 2;
  while (serverEnd < length && !isSeparator(path[serverEnd])) ++serverEnd;
  if (serverEnd == 2 || serverEnd + 1 >= length) return 1;
  std::size_t shareEnd = serverEnd + 1;
  while (shareEnd < length && !isSeparator(path[shareEnd])) ++shareEnd;
  return shareEnd > serverEnd + 1 && shareEnd < length ? shareEnd + 1 : 1;
}

// Drops the separators that end a path below its root, which the runtime's status call rejects;
// true when it dropped any, so that the path names a directory as it would on POSIX.
bool dropTrailingSeparators(std::vector<wchar_t>& path) {
  const std::size_t length = std::wcslen(path.data());
  const std::size_t root = rootLength(path, length);
  std::size_t end = length;
  while (end > root && isSeparator(path[end - 1])) --end;
  path[end] = L'\0';
  return end < length;
}

}  // namespace

int statPath(const std::string& path, unsigned& mode) {
  std::vector<wchar_t> wide = widePath(path);
  const bool namesDirectory = dropTrailingSeparators(wide);
  struct _stat64 status {};
  int result = _wstat64(wide.data(), &status);
  if (result == 0 && namesDirectory && (status.st_mode & kFileTypeMask) != kDirectoryType)
    result = -1;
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
