/*
 * Passes each level query, level setter and stream request of the static Debug interface on to the
 * single DebugManager, the channel picked by the method called or by the action given to out(),
 * while the on/off switch is a flag of its own that the forwarding calls do not test.
 */
#include <kiv/diagnostics.h>

namespace KIV::Core {

std::atomic<bool> Debug::s_debugActive{true};

namespace {
DebugManager& manager() {
  return DebugManager::getInstance();
}
}  // namespace

bool Debug::debug(const char* scope) {
  return manager().debug(scope);
}
int Debug::debugLevel(const char* scope) {
  return manager().debugLevel(scope);
}
void Debug::debugLevel(const char* scope, int level) {
  manager().debugLevel(scope, level);
}
std::ostream& Debug::debugStream() {
  return manager().out(DebugManager::DebugAction);
}

bool Debug::test(const char* scope) {
  return manager().test(scope);
}
int Debug::testLevel(const char* scope) {
  return manager().testLevel(scope);
}
void Debug::testLevel(const char* scope, int level) {
  manager().testLevel(scope, level);
}
std::ostream& Debug::testStream() {
  return manager().out(DebugManager::TestAction);
}

std::ostream& Debug::timeStream() {
  return manager().out(DebugManager::TimeAction);
}

bool Debug::trace(const char* scope) {
  return manager().trace(scope);
}
int Debug::traceLevel(const char* scope) {
  return manager().traceLevel(scope);
}
void Debug::traceLevel(const char* scope, int level) {
  manager().traceLevel(scope, level);
}
std::ostream& Debug::traceStream() {
  return manager().out(DebugManager::TraceAction);
}

void Debug::on() {
  // Relaxed order is enough for a lone flag that publishes no other data; another thread may see
  // the switch slightly late.
  s_debugActive.store(true, std::memory_order_relaxed);
}
void Debug::off() {
  s_debugActive.store(false, std::memory_order_relaxed);
}

}  // namespace KIV::Core
