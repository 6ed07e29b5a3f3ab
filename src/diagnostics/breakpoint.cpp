#include <kiv/diagnostics.h>
#include <kiv/system.h>

#include "platform/platform.h"

#include <cstring>

namespace KIV::Core {

namespace {

// Whether the variable holds exactly the breakpoint's name.
bool variableNames(const char* variable, const char* name) {
  const char* value = Environment::getString(variable, nullptr);
  return name != nullptr && value != nullptr && std::strcmp(value, name) == 0;
}

// Holds the thread where a developer can attach a debugger; setting the flag to false there
// lets the thread go on. Being volatile, the flag is read on every turn.
void spin() {
  volatile bool spinning = true;
  while (spinning) {
  }
}

}  // namespace

void Debug::breakpoint(const char* name) {
  const int level = name != nullptr ? DebugManager::getInstance().breakLevel(name) : 1;
  if (level == 0 || variableNames("ZEP_KIV_SPIN", name)) {
    spin();
  } else if (level == 1 || variableNames("ZEP_KIV_BREAK", name)) {
    detail::breakIntoDebugger();
  }
}

}  // namespace KIV::Core
