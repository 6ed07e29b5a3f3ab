/*
 * Parses a decimal int from the front of a text with plain byte comparisons, so the current locale
 * has no influence. The scanner consumes its own view of the text, and the result is stored only
 * once a digit has been seen.
 */
#include "platform/decimal_scan.h"

#include <climits>

namespace KIV::detail {

namespace {

bool startsWithDigit(std::string_view text) {
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

}  // namespace

bool isClassicSpace(char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool scanDecimal(std::string_view text, int& value) {
  while (!text.empty() && isClassicSpace(text.front())) text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (negative || text.front() == '+')) text.remove_prefix(1);
  if (!startsWithDigit(text)) return false;
  // Accumulating towards the sign's own limit keeps INT_MIN representable and never overflows.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; startsWithDigit(text); text.remove_prefix(1)) {
    magnitude = magnitude * 10 + (text.front() - '0');
    // Clamping after each digit keeps the next product within long long, however many digits
    // follow: "-2147483649" reaches 2147483649, is cut to 2147483648 and gives INT_MIN.
    if (magnitude > limit) magnitude = limit;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace KIV::detail
