#ifndef KIV_SRC_CONFIG_CONFIGURATION_VALUES_H
#define KIV_SRC_CONFIG_CONFIGURATION_VALUES_H

#include "config/hash_index.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace KIV::detail {

// The value texts that readings of a configuration file stored, by key and section. Keys and
// sections are held once each, so a line costs a lookup of its key and of its pair. One thread
// fills an object; after that it is only read, and a reading that changes values fills a copy.
class ConfigurationValues {
public:
  using Id = std::uint32_t;
  static constexpr Id kNone = HashIndex::kNone;

  // The number of a section name, given one at its first use.
  Id section(std::string_view name);

  // Stores value under key in the section, replacing an earlier one.
  void set(Id section, std::string_view key, std::string_view value);

  // The value text of the pair; null when there is none.
  const std::string* find(std::string_view section, std::string_view key) const;

  bool hasKey(std::string_view key) const { return keyOf(key) != kNone; }

  // Calls visit(section, value) for every section that holds key, in ascending byte order of
  // section names.
  void forEachSection(
      std::string_view key,
      const std::function<void(const std::string&, const std::string&)>& visit) const;

private:
  struct Pair {
    Id key;
    Id section;
    std::string value;
  };

  static std::uint32_t pairHash(Id key, Id section);
  static Id lookUp(const HashIndex& index, const std::vector<std::string>& names,
                   std::string_view name);
  static Id intern(HashIndex& index, std::vector<std::string>& names, std::string_view name);

  Id keyOf(std::string_view key) const { return lookUp(m_keyIndex, m_keys, key); }
  Id pairOf(Id key, Id section) const;

  std::vector<std::string> m_keys;
  HashIndex m_keyIndex;
  std::vector<std::string> m_sections;
  HashIndex m_sectionIndex;
  std::vector<Pair> m_pairs;
  HashIndex m_pairIndex;
};

}  // namespace KIV::detail

#endif
