#include "diagnostics/debug_manager_impl.h"

#include "config/configuration_file.h"
#include "diagnostics/candidate_scopes.h"
#include "platform/platform.h"

#include <kiv/system.h>

#include <iostream>
#include <memory>

namespace KIV {

using Diagnostics::channelCount;
using Diagnostics::channels;

namespace {

// The file that ZEP_KIV_CONFIG names, when it can be read and is accepted; otherwise none.
const ConfigurationFile* openConfiguration() {
  const char* path = Environment::getString("ZEP_KIV_CONFIG", nullptr);
  if (path == nullptr) return nullptr;
  auto file = std::make_unique<ConfigurationFile>(path);
  return file->isValid() ? file.release() : nullptr;
}

}  // namespace

DebugManager_impl::DebugManager_impl(const ConfigurationFile* config)
    : m_config(config),
      m_active{},
      m_envLevel{-1, -1, -1, -1},
      m_output{},
      m_files{},
      m_hasBreak(false) {
  if (m_config == nullptr) m_config = openConfiguration();
  m_timeStamp = System::currentTime("%y%m%d%H%M%S");
  if (m_config != nullptr) readConfiguration();
  readEnvironment();
}

DebugManager_impl::~DebugManager_impl() {
  for (std::ofstream* file : m_files) delete file;
  delete m_config;
}

void DebugManager_impl::readConfiguration() {
  for (int c = 0; c < channelCount; ++c) {
    m_active[c] = m_config->hasKey(channels[c].name);
    m_config->getValue("", channels[c].outputKey, m_output[c]);
  }
  std::string directory;
  if (m_config->getValue("", "debug_directory", directory) && System::isDirectory(directory)) {
    m_directory = directory;
  }
  m_hasBreak = m_config->getValues("break", m_breakLevels) > 0;
}

void DebugManager_impl::readEnvironment() {
  for (int c = 0; c < channelCount; ++c) {
    m_envLevel[c] = Environment::getInteger(channels[c].levelVariable, -1);
    m_active[c] = m_active[c] || m_envLevel[c] > -1;
  }
}

int DebugManager_impl::lookupLevel(const char* scope, const char* channel, int defaultLevel) const {
  const std::string name = scope != nullptr ? scope : "";
  int level = defaultLevel;
  const auto runTime = m_levels.find(channel);
  if (runTime != m_levels.end()) {
    const std::map<std::string, int>& levels = runTime->second;
    const bool found = Diagnostics::findInCandidateScopes(name, [&](const std::string& candidate) {
      const auto entry = levels.find(candidate);
      if (entry == levels.end()) return false;
      level = entry->second;
      return true;
    });
    if (found) return level;
  }
  if (m_config != nullptr) {
    Diagnostics::findInCandidateScopes(name, [&](const std::string& candidate) {
      return m_config->getValue(candidate, channel, level);
    });
  }
  return level;
}

int DebugManager_impl::level(const char* scope, DebugManager::Action action) const {
  return lookupLevel(scope, channels[action].name, m_envLevel[action]);
}

bool DebugManager_impl::isOn(const char* scope, DebugManager::Action action) const {
  return m_envLevel[action] > -1 || level(scope, action) != -1;
}

void DebugManager_impl::setLevel(const char* scope, DebugManager::Action action, int level) {
  if (scope != nullptr) m_levels[channels[action].name][scope] = level;
}

std::string DebugManager_impl::fileName(DebugManager::Action action) const {
  const std::string prefix = m_directory.empty() ? std::string() : m_directory + "/";
  return prefix + m_timeStamp + channels[action].fileNamePart + ".txt";
}

std::ostream& DebugManager_impl::fileStream(DebugManager::Action action) {
  if (!Diagnostics::isChannel(action)) return std::cout;
  std::ofstream*& file = m_files[action];
  // Opened by the reading that accepted the directory: on Windows a narrow name would be read in
  // the active code page, and the standard UTF-8 conversion throws on bytes that are not UTF-8.
  if (file == nullptr) file = new std::ofstream(detail::nativePath(fileName(action)));
  return *file;
}

}  // namespace KIV
