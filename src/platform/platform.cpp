#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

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

bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes) {
  ReadableFile file;
  bool read = openRegularFile(path, limit, file);
  if (read) {
    // One byte more than expected shows a file that grew meanwhile.
    bytes.resize(file.size + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == bytes.size()) {
        if (used > limit) break;
        bytes.resize(std::min(limit + 1, 2 * used));
      }
      const long long got = readFromFile(file, &bytes[used], bytes.size() - used);
      if (got <= 0) {
        read = got == 0;
        break;
      }
      used += static_cast<std::size_t>(got);
    }
    closeFile(file);
    read = read && used <= limit;
    bytes.resize(used);
  }
  if (!read) bytes.clear();
  return read;
}

bool readRegularFile(const std::string& path, std::size_t limit,
                     const std::function<void(std::string_view)>& take) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  ReadableFile file;
  if (!openRegularFile(path, limit, file)) return false;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  std::size_t total = 0;
  long long got;
  while ((got = readFromFile(file, piece.get(), kPiece)) > 0 && total <= limit) {
    total += static_cast<std::size_t>(got);
    if (total <= limit) take(std::string_view(piece.get(), static_cast<std::size_t>(got)));
  }
  closeFile(file);
  return got == 0 && total <= limit;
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
