#ifndef KIV_SRC_DIAGNOSTICS_LEVEL_CACHE_H
#define KIV_SRC_DIAGNOSTICS_LEVEL_CACHE_H

#include <kiv/diagnostics.h>

#include <atomic>
#include <cstdint>
#include <cstring>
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
  class Entry {
  public:
    Entry(std::string_view scope, std::uint32_t hash) : m_scope(scope), m_hash(hash) {}

    bool is(std::string_view scope, std::uint32_t hash) const {
      return m_hash == hash && m_scope == scope;
    }
    // Reads scope no further than its end or one byte past the length of this entry's name.
    bool is(const char* scope) const {
      return std::strncmp(scope, m_scope.c_str(), m_scope.size() + 1) == 0;
    }

    // The channel's level when it was stored at generation; false otherwise.
    bool find(DebugManager::Action channel, std::uint64_t generation, int& level) const {
      const std::uint64_t cached = m_levels[index(channel)].load(std::memory_order_acquire);
      if ((cached >> 32) != generation) return false;
      level = static_cast<std::int32_t>(static_cast<std::uint32_t>(cached));
      return true;
    }
    // Keeps the level found at generation (when the stamp can hold the count).
    void store(DebugManager::Action channel, std::uint64_t generation, int level) {
      m_levels[index(channel)].store(levelStamp(generation, level), std::memory_order_release);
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
    return known != nullptr && known->is(scope) ? known : nullptr;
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
