/*
 * Reads settings from the process environment, with the caller's default for an unset variable. An
 * integer also falls back when no number leads the text, while "12abc" gives 12.
 */
#include <kiv/system.h>

#include "platform/decimal_scan.h"
#include "platform/platform.h"

namespace KIV {

const char* Environment::getString(const char* name, const char* defaultValue) {
  const char* value = detail::getEnvironmentVariable(name);
  return value != nullptr ? value : defaultValue;
}

int Environment::getInteger(const char* name, int defaultValue) {
  const char* text = detail::getEnvironmentVariable(name);
  int value = 0;
  return text != nullptr && detail::scanDecimal(text, value) ? value : defaultValue;
}

}  // namespace KIV
