#include "diagnostics/debug_manager_impl.h"

#include "config/configuration_file.h"
#include "config/configuration_values.h"
#include "config/value_text.h"
#include "diagnostics/candidate_scopes.h"
#include "diagnostics/level_site.h"
#include "platform/platform.h"

#include <kiv/system.h>

#include <iostream>
#include <memory>

namespace KIV {

using detail::kChannelCount;
using detail::kChannels;

namespace {

// The file that ZEP_KIV_CONFIG names, when it can be read and is accepted; otherwise none.
const detail::ConfigurationFile* openConfiguration() {
  const char* path = Environment::getString("ZEP_KIV_CONFIG", nullptr);
  if (path == nullptr) return nullptr;
  auto file = std::make_unique<detail::ConfigurationFile>(path);
  return file->isValid() ? file.release() : nullptr;
}

}  // namespace

DebugManager_impl::DebugManager_impl(const detail::ConfigurationFile* config)
    : m_config(config),
      m_active{},
      m_envLevel{-1, -1, -1, -1},
      m_output{},
      m_hasBreak(false),
      m_flushLines(false),
      m_prefixLines(false),
      m_files{} {
  if (m_config == nullptr) m_config = openConfiguration();
  m_timeStamp = System::currentTime("%y%m%d%H%M%S");
  if (m_config != nullptr) readConfiguration();
  readEnvironment();
  if (m_config != nullptr && m_config->rereads()) {
    detail::LevelProtocol::markRereading(true);
  }
}

DebugManager_impl::~DebugManager_impl() {
  for (std::atomic<detail::ChannelFile*>& file : m_files) delete file.load();
  delete m_config;
}

void DebugManager_impl::readConfiguration() {
  for (int c = 0; c < kChannelCount; ++c) {
    m_active[c] = m_config->hasKey(kChannels[c].name);
    m_config->getValue("", kChannels[c].outputKey, m_output[c]);
  }
  std::string directory;
  if (m_config->getValue("", "debug_directory", directory) && System::isDirectory(directory)) {
    m_directory = directory;
  }
  m_hasBreak = m_config->getValues("break", m_breakLevels) > 0;
  int flushLines = 0;
  m_flushLines = m_config->getValue("", "debug_flush", flushLines) && flushLines == 1;
  int prefixLines = 0;
  m_prefixLines = m_config->getValue("", "debug_prefix", prefixLines) && prefixLines == 1;
}

void DebugManager_impl::readEnvironment() {
  for (int c = 0; c < kChannelCount; ++c) {
    m_envLevel[c] = Environment::getInteger(kChannels[c].levelVariable, -1);
    m_active[c] = m_active[c] || m_envLevel[c] > -1;
  }
  m_flushLines = m_flushLines || Environment::getInteger("ZEP_KIV_FLUSH", 0) == 1;
  m_prefixLines = m_prefixLines || Environment::getInteger("ZEP_KIV_PREFIX", 0) == 1;
}

int DebugManager_impl::lookupLevel(std::string_view scope, DebugManager::Action action) const {
  const char* const channel = kChannels[action].name;
  int level = m_envLevel[action];
  {
    const std::shared_lock<std::shared_mutex> hold(m_levelsLock);
    const auto runTime = m_levels.find(channel);
    if (runTime != m_levels.end()) {
      const Levels& levels = runTime->second;
      const bool found = detail::findInCandidateScopes(scope, [&](std::string_view candidate) {
        const auto entry = levels.find(candidate);
        if (entry == levels.end()) return false;
        level = entry->second;
        return true;
      });
      if (found) return level;
    }
  }
  if (m_config != nullptr) {
    const std::shared_ptr<const detail::ConfigurationValues> values = m_config->values();
    detail::findInCandidateScopes(scope, [&](std::string_view candidate) {
      const std::string_view* text = values->find(candidate, channel);
      if (text != nullptr) detail::extractInteger(*text, level);
      return text != nullptr;
    });
  }
  return level;
}

void DebugManager_impl::followConfiguration() {
  // Held from the reading to the new count, so that a query that read the file after another
  // thread's change also sees the count that change set. A query that finds another thread
  // reading the file answers from the values as they stand rather than wait: the reading under
  // way is as recent as one of its own would be, give or take the moment it began.
  const std::unique_lock<std::mutex> hold(m_followLock, std::try_to_lock);
  if (!hold.owns_lock()) return;
  // Once a reading switched re-reading off, no query reads the file again.
  if (!m_config->rereads() || !m_config->reread()) return;
  detail::LevelProtocol::countChange();
  if (!m_config->rereads()) detail::LevelProtocol::markRereading(false);
}

int DebugManager_impl::level(const char* scope, DebugManager::Action action) {
  // Taken before the sources are asked (see detail::LevelProtocol).
  bool rereading = false;
  std::uint64_t generation = detail::LevelProtocol::generation(rereading);
  if (rereading) {
    followConfiguration();
    generation = detail::LevelProtocol::generation(rereading);
  }
  const char* const name = scope != nullptr ? scope : "";
  detail::LevelCache::Entry* entry = m_cache.byAddress(name);
  if (entry == nullptr) entry = m_cache.entry(name);
  int level = 0;
  if (entry != nullptr && entry->find(action, generation, level)) return level;
  level = lookupLevel(name, action);
  if (entry != nullptr) entry->store(action, generation, level);
  return level;
}

bool DebugManager_impl::isOn(const char* scope, DebugManager::Action action) {
  return m_envLevel[action] > -1 || level(scope, action) != -1;
}

void DebugManager_impl::setLevel(const char* scope, DebugManager::Action action, int level) {
  if (scope == nullptr) return;
  const std::unique_lock<std::shared_mutex> hold(m_levelsLock);
  Levels& levels = m_levels[kChannels[action].name];
  const auto entry = levels.find(std::string_view(scope));
  if (entry != levels.end()) {
    entry->second = level;
  } else {
    levels.emplace(scope, level);
  }
  detail::LevelProtocol::countChange();
}

std::string DebugManager_impl::fileName(DebugManager::Action action) const {
  const std::string prefix = m_directory.empty() ? std::string() : m_directory + "/";
  return prefix + m_timeStamp + kChannels[action].fileNamePart + ".txt";
}

int DebugManager_impl::fileOwner(DebugManager::Action action) const {
  // Values outside the channels always write to standard output.
  if (!detail::isChannel(action)) return -1;
  const int setting = m_output[action];
  if (setting == 1) return -1;
  if (setting == 2) return action;
  return action == DebugManager::DebugAction ? -1 : fileOwner(DebugManager::DebugAction);
}

std::ostream& DebugManager_impl::fileStream(DebugManager::Action action) {
  std::atomic<detail::ChannelFile*>& slot = m_files[action];
  if (detail::ChannelFile* file = slot.load(std::memory_order_acquire)) return *file;
  const std::lock_guard<std::mutex> hold(m_openLock);
  detail::ChannelFile* file = slot.load(std::memory_order_relaxed);
  if (file == nullptr) {
    // Opened by the reading that accepted the directory: on Windows a narrow name would be read
    // in the active code page, and the standard UTF-8 conversion throws on bytes that are not
    // UTF-8.
    file = new detail::ChannelFile(detail::nativePath(fileName(action)), m_flushLines,
                                   m_prefixLines ? kChannels[action].name : nullptr);
    slot.store(file, std::memory_order_release);
  }
  return *file;
}

const detail::ChannelFile* DebugManager_impl::openedFile(DebugManager::Action action) const {
  return detail::isChannel(action) ? m_files[action].load(std::memory_order_acquire) : nullptr;
}

}  // namespace KIV
