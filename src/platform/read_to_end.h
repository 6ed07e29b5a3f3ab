#ifndef KIV_SRC_PLATFORM_READ_TO_END_H
#define KIV_SRC_PLATFORM_READ_TO_END_H

#include <algorithm>
#include <cstddef>
#include <string>

namespace KIV::detail {

// Reads a file to its end into bytes, expecting size bytes, with readSome(buffer, room) giving
// the number of bytes it read (0 at the end, negative on failure). False when reading failed or
// more than limit bytes arrived; nothing beyond limit + 1 bytes is allocated.
template <typename ReadSome>
bool readToEnd(std::size_t size, std::size_t limit, std::string& bytes, ReadSome readSome) {
  // One byte more than expected shows a file that grew meanwhile.
  bytes.resize(size + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > limit) return false;
      bytes.resize(std::min(limit + 1, 2 * used));
    }
    const auto got = readSome(&bytes[used], bytes.size() - used);
    if (got == 0) break;
    if (got < 0) return false;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return used <= limit;
}

}  // namespace KIV::detail

#endif
