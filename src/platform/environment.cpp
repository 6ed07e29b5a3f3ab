#include <kiv/system.h>

#include "platform/platform.h"

#include <climits>

namespace KIV {

namespace {

bool isScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a decimal int as "%d" does, saturating at the int limits instead of overflowing.
bool scanInteger(const char* text, int& value) {
  while (isScanSpace(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  if (*text < '0' || *text > '9') return false;
  // Accumulate towards the sign's limit so that INT_MIN itself is representable.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    if (magnitude > limit) magnitude = limit;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

const char* Environment::getString(const char* name, const char* defaultValue) {
  const char* value = Platform::getEnvironmentVariable(name);
  return value != nullptr ? value : defaultValue;
}

int Environment::getInteger(const char* name, int defaultValue) {
  const char* text = Platform::getEnvironmentVariable(name);
  int value = 0;
  return text != nullptr && scanInteger(text, value) ? value : defaultValue;
}

}  // namespace KIV
