#include "platform/platform.h"

#include "platform/read_to_end.h"

#include <cstdlib>
#include <ctime>

// Only what differs between the systems is written per system; each file brings its own headers.
#if defined(_WIN32)
#include "platform/Windows/platform.inc"
#else
#include "platform/Unix/platform.inc"
#endif

namespace KIV::detail {

const char* getEnvironmentVariable(const char* name) {
  return std::getenv(name);
}

std::size_t formatTime(char* buffer, std::size_t size, const char* format, const std::tm& local) {
  return std::strftime(buffer, size, format, &local);
}

// Both socket layers leave a name that fills the buffer without its terminator.
bool hostName(std::string& name) {
  char buffer[256];
  if (::gethostname(buffer, sizeof buffer) != 0) return false;
  buffer[sizeof buffer - 1] = '\0';
  name = buffer;
  return true;
}

}  // namespace KIV::detail
