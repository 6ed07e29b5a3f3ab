#include <kiv/diagnostics.h>

#include "diagnostics/debug_manager_impl.h"

#include <iostream>

namespace KIV {

DebugManager& DebugManager::getInstance() {
  static DebugManager instance;
  return instance;
}

DebugManager::DebugManager(const ConfigurationFile* config)
    : m_impl(new DebugManager_impl(config)) {}

DebugManager::~DebugManager() {
  delete m_impl;
}

bool DebugManager::debug(const char* scope) {
  return m_impl->isOn(scope, DebugAction);
}
int DebugManager::debugLevel(const char* scope) const {
  return m_impl->level(scope, DebugAction);
}
void DebugManager::debugLevel(const char* scope, int level) {
  m_impl->setLevel(scope, DebugAction, level);
}

bool DebugManager::test(const char* scope) {
  return m_impl->isOn(scope, TestAction);
}
int DebugManager::testLevel(const char* scope) const {
  return m_impl->level(scope, TestAction);
}
void DebugManager::testLevel(const char* scope, int level) {
  m_impl->setLevel(scope, TestAction, level);
}

bool DebugManager::trace(const char* scope) {
  return m_impl->isOn(scope, TraceAction);
}
int DebugManager::traceLevel(const char* scope) const {
  return m_impl->level(scope, TraceAction);
}
void DebugManager::traceLevel(const char* scope, int level) {
  m_impl->setLevel(scope, TraceAction, level);
}

int DebugManager::breakLevel(const char* scope) const {
  if (!m_impl->m_hasBreak || scope == nullptr) return -1;
  const auto entry = m_impl->m_breakLevels.find(scope);
  return entry != m_impl->m_breakLevels.end() ? entry->second : -1;
}

bool DebugManager::isActive(Action action) const {
  return Diagnostics::isChannel(action) && m_impl->m_active[action];
}

std::ostream& DebugManager::out(Action action) {
  const int setting = m_impl->m_output[Diagnostics::isChannel(action) ? action : DebugAction];
  if (setting == 1) return std::cout;
  if (setting == 2) return m_impl->fileStream(action);
  if (action == TestAction || action == TimeAction || action == TraceAction)
    return out(DebugAction);
  return std::cout;
}

const char* DebugManager::directory() const {
  return m_impl->m_directory.c_str();
}

}  // namespace KIV
