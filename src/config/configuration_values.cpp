#include "config/configuration_values.h"

#include <algorithm>

namespace KIV::detail {

std::uint32_t ConfigurationValues::pairHash(Id key, Id section) {
  const std::uint64_t mixed = ((std::uint64_t{key} << 32) | section) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(mixed >> 32);
}

ConfigurationValues::Id ConfigurationValues::lookUp(const HashIndex& index,
                                                    const std::vector<std::string>& names,
                                                    std::string_view name) {
  return index.find(hashBytes(name), [&](Id id) { return names[id] == name; });
}

ConfigurationValues::Id ConfigurationValues::intern(HashIndex& index,
                                                    std::vector<std::string>& names,
                                                    std::string_view name) {
  const std::uint32_t hash = hashBytes(name);
  Id id = index.find(hash, [&](Id known) { return names[known] == name; });
  if (id == kNone) {
    id = static_cast<Id>(names.size());
    names.emplace_back(name);
    index.insert(hash, id);
  }
  return id;
}

ConfigurationValues::Id ConfigurationValues::section(std::string_view name) {
  return intern(m_sectionIndex, m_sections, name);
}

ConfigurationValues::Id ConfigurationValues::pairOf(Id key, Id section) const {
  return m_pairIndex.find(pairHash(key, section), [&](Id pair) {
    return m_pairs[pair].key == key && m_pairs[pair].section == section;
  });
}

void ConfigurationValues::set(Id section, std::string_view key, std::string_view value) {
  const Id keyId = intern(m_keyIndex, m_keys, key);
  const Id pair = pairOf(keyId, section);
  if (pair != kNone) {
    m_pairs[pair].value.assign(value);
    return;
  }
  m_pairIndex.insert(pairHash(keyId, section), static_cast<Id>(m_pairs.size()));
  m_pairs.push_back(Pair{keyId, section, std::string(value)});
}

const std::string* ConfigurationValues::find(std::string_view section, std::string_view key) const {
  const Id keyId = keyOf(key);
  if (keyId == kNone) return nullptr;
  const Id sectionId = lookUp(m_sectionIndex, m_sections, section);
  if (sectionId == kNone) return nullptr;
  const Id pair = pairOf(keyId, sectionId);
  return pair == kNone ? nullptr : &m_pairs[pair].value;
}

void ConfigurationValues::forEachSection(
    std::string_view key,
    const std::function<void(const std::string&, const std::string&)>& visit) const {
  const Id keyId = keyOf(key);
  if (keyId == kNone) return;
  std::vector<const Pair*> holding;
  for (const Pair& pair : m_pairs) {
    if (pair.key == keyId) holding.push_back(&pair);
  }
  std::sort(holding.begin(), holding.end(), [this](const Pair* a, const Pair* b) {
    return m_sections[a->section] < m_sections[b->section];
  });
  for (const Pair* pair : holding) visit(m_sections[pair->section], pair->value);
}

}  // namespace KIV::detail
