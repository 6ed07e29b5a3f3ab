#include <kiv/diagnostics.h>

#include "diagnostics/level_cache.h"

namespace KIV {

// Starts at 1, so that the stamp 0 of a site or cache entry that never asked is never current.
std::atomic<std::uint64_t> LevelSite::s_generation{1};

int LevelSite::refresh() const {
  // Taken before the level is asked, so that a change made meanwhile leaves the kept level
  // stamped stale rather than a stale level stamped current.
  const std::uint64_t generation = s_generation.load(std::memory_order_acquire);
  DebugManager& manager = DebugManager::getInstance();
  const int level = m_channel == DebugManager::TestAction    ? manager.testLevel(m_scope)
                    : m_channel == DebugManager::TraceAction ? manager.traceLevel(m_scope)
                                                             : manager.debugLevel(m_scope);
  m_cached.store(detail::levelStamp(generation, level), std::memory_order_release);
  return level;
}

}  // namespace KIV
