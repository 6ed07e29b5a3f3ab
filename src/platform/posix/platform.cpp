/*
 * Implements the platform interface with POSIX and C library calls, turning their results into the
 * interface's own types and units. The functions keep no state between calls, and those that can
 * fail report it through their return value.
 */
#include "platform/platform.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace KIV::detail {

const char* const kFileSeparator = "/";
const char* const kDynamicLibraryExtension = ".so";

const char* getEnvironmentVariable(const char* name) {
  return std::getenv(name);
}

std::int64_t calendarSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

bool toLocalTime(std::int64_t seconds, std::tm& local) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  // localtime_r fills the caller's structure instead of a shared static one, so concurrent calls
  // do not overwrite each other's result.
  return localtime_r(&t, &local) != nullptr;
}

std::size_t formatTime(char* buffer, std::size_t size, const char* format, const std::tm& local) {
  return std::strftime(buffer, size, format, &local);
}

// File names are byte strings here, so the path's bytes are used unchanged.
int statPath(const std::string& path, unsigned& mode) {
  struct stat status {};
  const int result = ::stat(path.c_str(), &status);
  if (result == 0) mode = static_cast<unsigned>(status.st_mode);
  return result;
}

std::filesystem::path nativePath(const std::string& path) {
  // Going through c_str() ends the path at its first NUL, just as the stat and remove calls see
  // it; the whole string would carry the later bytes along.
  return path.c_str();
}

bool removeFile(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}

bool hostName(std::string& name) {
  char buffer[256];
  if (::gethostname(buffer, sizeof buffer) != 0) return false;
  // A truncated name may come back without a terminator, and the assignment below would then read
  // past the buffer.
  buffer[sizeof buffer - 1] = '\0';
  name = buffer;
  return true;
}

namespace {
std::int64_t toHundredNanoseconds(const timeval& t) {
  // Seconds count 10^7 units and microseconds 10, so 1 s and 500000 us give 15000000.
  return static_cast<std::int64_t>(t.tv_sec) * 10000000 + static_cast<std::int64_t>(t.tv_usec) * 10;
}
}  // namespace

void processTimes(std::int64_t& kernel, std::int64_t& user) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  kernel = toHundredNanoseconds(usage.ru_stime);
  user = toHundredNanoseconds(usage.ru_utime);
}

void breakIntoDebugger() {
  std::raise(SIGTRAP);
}

}  // namespace KIV::detail
