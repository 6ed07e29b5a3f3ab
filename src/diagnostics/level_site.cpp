#include "diagnostics/level_site.h"

namespace KIV {

// Starts at 1, so that the stamp 0 of a site or cache entry that never asked is never current.
std::atomic<std::uint64_t> LevelSite::s_generation{1};

int LevelSite::refresh() const {
  bool rereading = false;
  const std::uint64_t generation = detail::LevelProtocol::generation(rereading);
  DebugManager& manager = DebugManager::getInstance();
  const int level = m_channel == DebugManager::TestAction    ? manager.testLevel(m_scope)
                    : m_channel == DebugManager::TraceAction ? manager.traceLevel(m_scope)
                                                             : manager.debugLevel(m_scope);
  // While re-reading, no kept level is current.
  m_cached.store(rereading ? 0 : detail::LevelProtocol::stamp(generation, level),
                 std::memory_order_release);
  return level;
}

}  // namespace KIV
