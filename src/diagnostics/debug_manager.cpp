/*
 * Answers questions about scopes and channels through an implementation object that the manager
 * owns. Levels are passed on with the action that picks the channel, while break levels are looked
 * up in a separate map. For output, the implementation is first asked which action owns the file,
 * and the stream or loss count is then taken from that owner.
 */
#include <kiv/diagnostics.h>

#include "diagnostics/debug_manager_impl.h"

#include <iostream>

namespace KIV {

DebugManager& DebugManager::getInstance() {
  // Built on the first call, once even when threads race for it, and destroyed at program exit.
  static DebugManager instance;
  return instance;
}

DebugManager::DebugManager(const detail::ConfigurationFile* config)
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
  // With -1 no break level applies: Debug::breakpoint acts on levels 0 and 1, so its environment
  // variables then decide.
  if (!m_impl->m_hasBreak || scope == nullptr) return -1;
  const auto entry = m_impl->m_breakLevels.find(scope);
  return entry != m_impl->m_breakLevels.end() ? entry->second : -1;
}

bool DebugManager::isActive(Action action) const {
  // The range check comes first because action indexes the array.
  return detail::isChannel(action) && m_impl->m_active[action];
}

std::ostream& DebugManager::out(Action action) {
  const int owner = m_impl->fileOwner(action);
  return owner < 0 ? std::cout : m_impl->fileStream(static_cast<Action>(owner));
}

std::uint64_t DebugManager::lostLines(Action action) const {
  const int owner = m_impl->fileOwner(action);
  const detail::ChannelFile* file =
      owner < 0 ? nullptr : m_impl->openedFile(static_cast<Action>(owner));
  return file != nullptr ? file->lostLines() : 0;
}

const char* DebugManager::directory() const {
  // Points into the manager's own string, so callers must not free it or use it after the manager
  // is gone.
  return m_impl->m_directory.c_str();
}

}  // namespace KIV
