#ifndef KIV_SRC_CONFIG_CONFIGURATION_VALUES_H
#define KIV_SRC_CONFIG_CONFIGURATION_VALUES_H

#include "config/hash_index.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace KIV::detail {

// Bytes kept for the life of their owner, in blocks that never move, so that views of them stay
// valid; a block per 64 KiB, not an allocation per text.
class ByteArena {
public:
  std::string_view keep(std::string_view bytes);

private:
  static constexpr std::size_t kBlock = std::size_t{64} << 10;

  std::vector<std::unique_ptr<char[]>> m_blocks;
  char* m_next = nullptr;
  std::size_t m_room = 0;
};

// The value texts that readings of a configuration file stored, by key and section. Keys and
// sections are held once each; a section keeps its pairs in a list, so that the lines of a
// section, which come together, find their pairs where the last line left them (a section of
// many pairs finds them by hash instead). Nothing moves once stored, and the texts lie in
// blocks, so that a large file costs few allocations. One thread fills an object; after that it
// is only read.
//
// A reading stores only the file's current lines; the values of lines that earlier readings
// stored and the file no longer has lie in layers behind it (keepEarlier), which lookups ask when
// the reading itself has no answer. A reading thus costs what the file costs, not what its
// history does, and a reading that removes no line shares the layers of the one before.
class ConfigurationValues {
public:
  using Id = std::uint32_t;
  static constexpr Id kNone = HashIndex::kNone;

  ConfigurationValues() = default;
  ConfigurationValues(const ConfigurationValues&) = delete;
  ConfigurationValues& operator=(const ConfigurationValues&) = delete;

  // Puts behind this reading the values that previous (the reading before it) answers and this
  // one does not. Layers are merged while the older is at most twice the newer, so that a lookup
  // passes a number of layers that grows with the logarithm of the lines removed, and each
  // removed line is copied a logarithmic number of times.
  void keepEarlier(const std::shared_ptr<const ConfigurationValues>& previous);

  // The number of a section name, given one at its first use.
  Id section(std::string_view name) { return section(name, hashBytes(name)); }
  Id section(std::string_view name, std::uint32_t hash);
  // Asks for the memory that the lookup of a section name will need; returns the name's hash.
  std::uint32_t prefetchSection(std::string_view name) const;

  // Stores value under key in the section, replacing an earlier one.
  void set(Id section, std::string_view key, std::string_view value);

  // The value text of the pair; null when there is none.
  const std::string_view* find(std::string_view section, std::string_view key) const;

  bool hasKey(std::string_view key) const;

  // Calls visit(section, value) for every section that holds key, in ascending byte order of
  // section names.
  void forEachSection(std::string_view key,
                      const std::function<void(std::string_view, std::string_view)>& visit) const;

private:
  // Past this many pairs, a section finds its pairs by hash.
  static constexpr Id kListedPairs = 8;

  struct Pair {
    Id key;
    Id section;
    Id next;  // the section's pair stored before this one
    std::string_view value;
  };

  struct Section {
    std::string_view name;
    Id newest = kNone;
    Id pairs = 0;
    Id index = kNone;  // of its pairs by key in m_sectionIndexes, once it has many
  };

  static std::uint32_t keyHash(Id key) {
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
  }

  // The pair in this layer alone.
  const std::string_view* findOwn(std::string_view section, std::string_view key) const;
  // Stores into this layer every pair of from's own that this layer does not hold.
  void addMissing(const ConfigurationValues& from);

  Id keyOf(std::string_view key) const;
  Id sectionOf(std::string_view name) const { return sectionOf(name, hashBytes(name)); }
  Id sectionOf(std::string_view name, std::uint32_t hash) const;
  Id internKey(std::string_view key);
  Id pairOf(Id section, Id key) const;
  void addPair(Id section, Id key, std::string_view value);
  void indexPairs(Section& section);

  ByteArena m_texts;
  std::deque<std::string_view> m_keys;
  HashIndex m_keyIndex;
  std::deque<Section> m_sections;
  HashIndex m_sectionIndex;
  std::vector<HashIndex> m_sectionIndexes;
  std::deque<Pair> m_pairs;
  // The values of lines that earlier readings stored and later ones no longer have, newest
  // first; null when there are none.
  std::shared_ptr<const ConfigurationValues> m_earlier;
};

}  // namespace KIV::detail

#endif
