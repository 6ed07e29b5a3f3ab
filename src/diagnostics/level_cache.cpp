#include "diagnostics/level_cache.h"

#include "config/hash_index.h"

namespace KIV::detail {

class LevelCache::Entry {
public:
  Entry(std::string_view scope, std::uint32_t hash) : m_scope(scope), m_hash(hash) {}

  bool is(std::string_view scope, std::uint32_t hash) const {
    return m_hash == hash && m_scope == scope;
  }

  std::uint64_t load(DebugManager::Action channel) const {
    return m_levels[index(channel)].load(std::memory_order_acquire);
  }
  void store(DebugManager::Action channel, std::uint64_t stamped) {
    m_levels[index(channel)].store(stamped, std::memory_order_release);
  }

private:
  // Debug, test and trace levels; any other channel asks for the debug level.
  static int index(DebugManager::Action channel) {
    return channel == DebugManager::TestAction ? 1 : channel == DebugManager::TraceAction ? 2 : 0;
  }

  const std::string m_scope;
  const std::uint32_t m_hash;
  std::atomic<std::uint64_t> m_levels[3] = {};
};

LevelCache::~LevelCache() {
  for (std::atomic<Entry*>& slot : m_slots) delete slot.load(std::memory_order_relaxed);
}

LevelCache::Entry* LevelCache::find(std::string_view scope, std::uint32_t hash,
                                    std::size_t& slot) const {
  for (slot = hash % kSlots;; slot = (slot + 1) % kSlots) {
    Entry* entry = m_slots[slot].load(std::memory_order_acquire);
    if (entry == nullptr || entry->is(scope, hash)) return entry;
  }
}

LevelCache::Entry* LevelCache::entry(std::string_view scope) {
  const std::uint32_t hash = hashBytes(scope);
  std::size_t slot = 0;
  if (Entry* known = find(scope, hash, slot)) return known;
  if (m_scopes.fetch_add(1, std::memory_order_relaxed) >= kMostScopes) {
    m_scopes.fetch_sub(1, std::memory_order_relaxed);
    return nullptr;
  }
  auto* made = new Entry(scope, hash);
  for (;; slot = (slot + 1) % kSlots) {
    Entry* expected = nullptr;
    if (m_slots[slot].compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
      return made;
    }
    // Another thread took the slot first, perhaps for this very scope.
    if (expected->is(scope, hash)) {
      delete made;
      m_scopes.fetch_sub(1, std::memory_order_relaxed);
      return expected;
    }
  }
}

bool LevelCache::find(const Entry& entry, DebugManager::Action channel, std::uint64_t generation,
                      int& level) {
  const std::uint64_t cached = entry.load(channel);
  if ((cached >> 32) != generation) return false;
  level = static_cast<std::int32_t>(static_cast<std::uint32_t>(cached));
  return true;
}

void LevelCache::store(Entry& entry, DebugManager::Action channel, std::uint64_t generation,
                       int level) {
  entry.store(channel, levelStamp(generation, level));
}

}  // namespace KIV::detail
