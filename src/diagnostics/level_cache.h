#ifndef KIV_SRC_DIAGNOSTICS_LEVEL_CACHE_H
#define KIV_SRC_DIAGNOSTICS_LEVEL_CACHE_H

#include <kiv/diagnostics.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace KIV::detail {

// A level with the count of changes it was found at above it, in the word that LevelSite and
// the cache keep; 0, never current, when the count has outgrown the stamp's 32 bits (or carries
// the mark of re-reading).
inline std::uint64_t levelStamp(std::uint64_t generation, int level) {
  if (generation > UINT32_MAX) return 0;
  return generation << 32 | static_cast<std::uint32_t>(level);
}

// The levels last found for each scope, stamped with the count of changes they were found at,
// so that a count that moved on tells them stale. Readers take no lock: a scope's entry is made
// once and never moves, and each of its levels is one word, stamp and level together. The table
// holds a bounded number of scopes; past it, queries go uncached.
class LevelCache {
public:
  LevelCache() = default;
  ~LevelCache();
  LevelCache(const LevelCache&) = delete;
  LevelCache& operator=(const LevelCache&) = delete;

  class Entry;

  // The scope's entry, made on first use; null when the table is full.
  Entry* entry(std::string_view scope);

  // The channel's level in the entry when it was stored at generation; false otherwise.
  static bool find(const Entry& entry, DebugManager::Action channel, std::uint64_t generation,
                   int& level);
  // Keeps the level found at generation (when the stamp can hold the count).
  static void store(Entry& entry, DebugManager::Action channel, std::uint64_t generation,
                    int level);

private:
  static constexpr std::size_t kSlots = 8192;
  static constexpr std::size_t kMostScopes = kSlots / 2;

  Entry* find(std::string_view scope, std::uint32_t hash, std::size_t& slot) const;

  std::atomic<Entry*> m_slots[kSlots] = {};
  std::atomic<std::size_t> m_scopes{0};
};

}  // namespace KIV::detail

#endif
