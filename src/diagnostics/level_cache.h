#ifndef KIV_SRC_DIAGNOSTICS_LEVEL_CACHE_H
#define KIV_SRC_DIAGNOSTICS_LEVEL_CACHE_H

#include <kiv/diagnostics.h>

#include "diagnostics/level_site.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace KIV::detail {

// The levels last found for each scope, stamped with the count of changes they were found at,
// so that a count that moved on tells them stale. Readers take no lock: a scope's entry is made
// once and never moves, and each of its levels is one word, stamp and level together. The table
// holds a bounded number of scopes; past it, queries go uncached.
class LevelCache {
public:
  class Entry {
  public:
    Entry(std::string_view scope, std::uint32_t hash) : m_scope(scope), m_hash(hash) {}

    // Whether this is the entry of that scope.
    bool hasScope(std::string_view scope, std::uint32_t hash) const {
      return m_hash == hash && m_scope == scope;
    }
    // Reads scope no further than its end or one byte past the length of this entry's name.
    bool hasScope(const char* scope) const {
      return std::strncmp(scope, m_scope.c_str(), m_scope.size() + 1) == 0;
    }

    // The channel's level when it was stored at generation; false otherwise.
    bool find(DebugManager::Action channel, std::uint64_t generation, int& level) const {
      return LevelProtocol::current(m_levels[index(channel)].load(std::memory_order_acquire),
                                    generation, level);
    }
    // Keeps the level found at generation (when the stamp can hold the count).
    void store(DebugManager::Action channel, std::uint64_t generation, int level) {
      m_levels[index(channel)].store(LevelProtocol::stamp(generation, level),
                                     std::memory_order_release);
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

  LevelCache() = default;
  ~LevelCache();
  LevelCache(const LevelCache&) = delete;
  LevelCache& operator=(const LevelCache&) = delete;

  // The entry of the scope whose text is at scope, found by the text's address, as callers
  // mostly pass the same literal again; null when the address is not known. The text is
  // compared all the same, so a buffer that now holds another name is never mistaken.
  Entry* byAddress(const char* scope) const {
    Entry* known = m_byAddress[addressSlot(scope)].load(std::memory_order_acquire);
    return known != nullptr && known->hasScope(scope) ? known : nullptr;
  }

  // The scope's entry, made on first use and then known by the address of scope too; null when
  // the table is full.
  Entry* entry(const char* scope);

private:
  static constexpr std::size_t kSlots = 8192;
  static constexpr std::size_t kMostScopes = kSlots / 2;
  static constexpr std::size_t kAddressSlots = 1024;

  static std::size_t addressSlot(const char* scope) {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(scope));
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 54) % kAddressSlots;
  }

  Entry* find(std::string_view scope, std::uint32_t hash, std::size_t& slot) const;
  Entry* make(std::string_view scope, std::uint32_t hash, std::size_t slot);

  std::atomic<Entry*> m_slots[kSlots] = {};
  std::atomic<Entry*> m_byAddress[kAddressSlots] = {};
  std::atomic<std::size_t> m_scopes{0};
};

}  // namespace KIV::detail

#endif
