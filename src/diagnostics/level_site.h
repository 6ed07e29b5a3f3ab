#ifndef KIV_SRC_DIAGNOSTICS_LEVEL_SITE_H
#define KIV_SRC_DIAGNOSTICS_LEVEL_SITE_H

#include <kiv/diagnostics.h>

#include <cstdint>

namespace KIV::detail {

// The protocol by which kept levels (of LevelSite call sites and of the LevelCache) know they
// are current, all of it here but the inline test in LevelSite::level():
//
// - The count of changes, LevelSite::s_generation, starts at 1 and moves on at every level
//   setter and every reading of the configuration file that changed it.
// - Its top bit is set while the file is read again before every query: no stamp can match it,
//   so every call site asks anew, and the query reads the file.
// - A kept level is one word: the count it was found at in the upper 32 bits, the level in the
//   lower. A count beyond 32 bits stamps 0, which is never current (the count starts at 1), so
//   that a count that wrapped can never be mistaken for an old one.
// - The count is read before the sources are asked, so that a change made meanwhile leaves the
//   kept level stamped stale rather than a stale level stamped current.
struct LevelProtocol {
  // The count as a query stamps with: without the re-read mark; rereading tells whether it was
  // set.
  static std::uint64_t generation(bool& rereading) {
    const std::uint64_t count = LevelSite::s_generation.load(std::memory_order_acquire);
    rereading = (count & kRereading) != 0;
    return count & ~kRereading;
  }

  // A level found at generation, as one word.
  static std::uint64_t stamp(std::uint64_t generation, int level) {
    if (generation > UINT32_MAX) return 0;
    return generation << 32 | static_cast<std::uint32_t>(level);
  }

  // The level of a stamp made at generation; false when it was made at another.
  static bool current(std::uint64_t stamped, std::uint64_t generation, int& level) {
    if ((stamped >> 32) != generation) return false;
    level = static_cast<std::int32_t>(static_cast<std::uint32_t>(stamped));
    return true;
  }

  // A setter or a reading changed the levels.
  static void countChange() { LevelSite::s_generation.fetch_add(1, std::memory_order_acq_rel); }

  // Re-reading before every query begins (at load) or ends (a reading switched it off).
  static void markRereading(bool on) {
    if (on) {
      LevelSite::s_generation.fetch_or(kRereading, std::memory_order_acq_rel);
    } else {
      LevelSite::s_generation.fetch_and(~kRereading, std::memory_order_acq_rel);
    }
  }

  static constexpr std::uint64_t kRereading = std::uint64_t{1} << 63;
};

}  // namespace KIV::detail

#endif
