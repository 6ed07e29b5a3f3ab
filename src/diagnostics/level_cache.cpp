/*
 * Keeps one entry per scope name in a hash table that threads search and fill without a lock. A
 * search that fails stops at an empty slot, where make() starts its claim. Entries stay until the
 * destructor, so pointers handed out remain good.
 */
#include "diagnostics/level_cache.h"

#include "config/hash_index.h"

namespace KIV::detail {

LevelCache::~LevelCache() {
  // m_byAddress repeats these pointers and owns none of them.
  for (std::atomic<Entry*>& slot : m_slots) delete slot.load(std::memory_order_relaxed);
}

LevelCache::Entry* LevelCache::find(std::string_view scope, std::uint32_t hash,
                                    std::size_t& slot) const {
  // Ends because at most 4096 of the 8192 slots fill; slot 8191 is followed by 0.
  for (slot = hash % kSlots;; slot = (slot + 1) % kSlots) {
    Entry* entry = m_slots[slot].load(std::memory_order_acquire);
    if (entry == nullptr || entry->hasScope(scope, hash)) return entry;
  }
}

LevelCache::Entry* LevelCache::make(std::string_view scope, std::uint32_t hash, std::size_t slot) {
  // Counted before inserting, so racing threads cannot exceed the limit.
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
    if (expected->hasScope(scope, hash)) {
      delete made;
      m_scopes.fetch_sub(1, std::memory_order_relaxed);
      return expected;
    }
  }
}

LevelCache::Entry* LevelCache::entry(const char* scope) {
  const std::string_view name(scope);
  const std::uint32_t hash = hashBytes(name);
  std::size_t slot = 0;
  Entry* entry = find(name, hash, slot);
  if (entry == nullptr) entry = make(name, hash, slot);
  if (entry != nullptr) m_byAddress[addressSlot(scope)].store(entry, std::memory_order_release);
  return entry;
}

}  // namespace KIV::detail
