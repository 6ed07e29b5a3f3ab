#include "config/configuration_values.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace KIV::detail {

std::string_view ByteArena::keep(std::string_view bytes) {
  // A text that does not fit starts a new block, and the rest of the old one stays unused. One of
  // 70000 bytes gets a block of exactly its size, so the next non-empty text starts another.
  if (bytes.size() > m_room) {
    const std::size_t size = std::max(kBlock, bytes.size());
    m_blocks.emplace_back(new char[size]);
    m_next = m_blocks.back().get();
    m_room = size;
  }
  // Before the first block m_next is null, and memcpy must not be given a null pointer even for no
  // bytes.
  if (!bytes.empty()) std::memcpy(m_next, bytes.data(), bytes.size());
  const std::string_view kept(m_next, bytes.size());
  m_next += bytes.size();
  m_room -= bytes.size();
  return kept;
}

void ConfigurationValues::addMissing(const ConfigurationValues& from) {
  for (const Pair& pair : from.m_pairs) {
    const std::string_view name = from.m_sections[pair.section].name;
    const std::string_view key = from.m_keys[pair.key];
    if (findOwn(name, key) == nullptr) set(section(name), key, pair.value);
  }
}

void ConfigurationValues::keepEarlier(const std::shared_ptr<const ConfigurationValues>& previous) {
  std::shared_ptr<const ConfigurationValues> older = previous->m_earlier;
  auto removed = std::make_shared<ConfigurationValues>();
  for (const Pair& pair : previous->m_pairs) {
    const std::string_view name = previous->m_sections[pair.section].name;
    const std::string_view key = previous->m_keys[pair.key];
    if (findOwn(name, key) == nullptr) removed->set(removed->section(name), key, pair.value);
  }
  if (removed->m_pairs.empty()) {
    m_earlier = std::move(older);
    return;
  }
  while (older != nullptr && older->m_pairs.size() <= 2 * removed->m_pairs.size()) {
    removed->addMissing(*older);
    older = older->m_earlier;
  }
  removed->m_earlier = std::move(older);
  m_earlier = std::move(removed);
}

ConfigurationValues::Id ConfigurationValues::keyOf(std::string_view key) const {
  return m_keyIndex.find(hashBytes(key), [&](Id id) { return m_keys[id] == key; });
}

ConfigurationValues::Id ConfigurationValues::sectionOf(std::string_view name,
                                                       std::uint32_t hash) const {
  return m_sectionIndex.find(hash, [&](Id id) { return m_sections[id].name == name; });
}

std::uint32_t ConfigurationValues::prefetchSection(std::string_view name) const {
  const std::uint32_t hash = hashBytes(name);
  m_sectionIndex.prefetch(hash);
  return hash;
}

ConfigurationValues::Id ConfigurationValues::internKey(std::string_view key) {
  Id id = keyOf(key);
  if (id == kNone) {
    id = static_cast<Id>(m_keys.size());
    m_keys.push_back(m_texts.keep(key));
    m_keyIndex.insert(hashBytes(key), id);
  }
  return id;
}

ConfigurationValues::Id ConfigurationValues::section(std::string_view name, std::uint32_t hash) {
  Id id = sectionOf(name, hash);
  if (id == kNone) {
    id = static_cast<Id>(m_sections.size());
    m_sections.push_back(Section{m_texts.keep(name)});
    m_sectionIndex.insert(hash, id);
  }
  return id;
}

ConfigurationValues::Id ConfigurationValues::pairOf(Id section, Id key) const {
  const Section& s = m_sections[section];
  if (s.index != kNone) {
    return m_sectionIndexes[s.index].find(keyHash(key),
                                          [&](Id pair) { return m_pairs[pair].key == key; });
  }
  Id pair = s.newest;
  while (pair != kNone && m_pairs[pair].key != key) pair = m_pairs[pair].next;
  return pair;
}

void ConfigurationValues::indexPairs(Section& section) {
  // Kept as a position, not a pointer, because the vector may move its indexes when it grows.
  section.index = static_cast<Id>(m_sectionIndexes.size());
  HashIndex& index = m_sectionIndexes.emplace_back();
  for (Id pair = section.newest; pair != kNone; pair = m_pairs[pair].next) {
    index.insert(keyHash(m_pairs[pair].key), pair);
  }
}

void ConfigurationValues::addPair(Id section, Id key, std::string_view value) {
  const Id known = pairOf(section, key);
  if (known != kNone) {
    // The replaced text stays in the arena as long as the object lives; a pointer that find gave
    // out earlier now shows the new value.
    m_pairs[known].value = m_texts.keep(value);
    return;
  }
  Section& s = m_sections[section];
  const auto pair = static_cast<Id>(m_pairs.size());
  m_pairs.push_back(Pair{key, section, s.newest, m_texts.keep(value)});
  // Linked before any indexing, since indexPairs walks the list from newest: the ninth pair
  // exceeds the 8 allowed, and the new index has to include it.
  s.newest = pair;
  ++s.pairs;
  if (s.index != kNone) {
    m_sectionIndexes[s.index].insert(keyHash(key), pair);
  } else if (s.pairs > kListedPairs) {
    indexPairs(s);
  }
}

void ConfigurationValues::set(Id section, std::string_view key, std::string_view value) {
  addPair(section, internKey(key), value);
}

const std::string_view* ConfigurationValues::find(std::string_view section,
                                                  std::string_view key) const {
  for (const ConfigurationValues* layer = this; layer != nullptr; layer = layer->m_earlier.get()) {
    if (const std::string_view* value = layer->findOwn(section, key)) return value;
  }
  return nullptr;
}

bool ConfigurationValues::hasKey(std::string_view key) const {
  return keyOf(key) != kNone || (m_earlier != nullptr && m_earlier->hasKey(key));
}

const std::string_view* ConfigurationValues::findOwn(std::string_view section,
                                                     std::string_view key) const {
  const Id keyId = keyOf(key);
  const Id sectionId = keyId == kNone ? kNone : sectionOf(section);
  const Id pair = sectionId == kNone ? kNone : pairOf(sectionId, keyId);
  return pair == kNone ? nullptr : &m_pairs[pair].value;
}

void ConfigurationValues::forEachSection(
    std::string_view key,
    const std::function<void(std::string_view, std::string_view)>& visit) const {
  // By section name, the newest layer's value first.
  std::map<std::string_view, std::string_view> holding;
  for (const ConfigurationValues* layer = this; layer != nullptr; layer = layer->m_earlier.get()) {
    const Id keyId = layer->keyOf(key);
    if (keyId == kNone) continue;
    for (const Pair& pair : layer->m_pairs) {
      if (pair.key == keyId) holding.emplace(layer->m_sections[pair.section].name, pair.value);
    }
  }
  for (const auto& [section, value] : holding) visit(section, value);
}

}  // namespace KIV::detail
