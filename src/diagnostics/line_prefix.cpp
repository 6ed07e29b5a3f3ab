/*
 * Builds the text put before a channel file's lines and tracks, per thread, the scope it names.
 * LineScope pushes a name on the calling thread's own stack and pops it on leaving;
 * appendLinePrefix() reads only the top. The stacks therefore need no lock, and the one shared
 * state is the atomic flag that turns names on.
 */
#include "diagnostics/line_prefix.h"

#include "diagnostics/per_thread.h"
#include "platform/platform.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace KIV::detail {

namespace {

std::atomic<bool> s_keepScopes{false};

// The scopes that the calling thread writes for, innermost last. An entry is kept even for a
// scope entered before scopes were kept, so that enter and leave always pair.
using Scopes = PerThread<std::vector<std::string>>;

std::int64_t floorDivide(std::int64_t value, std::int64_t by) {
  // Rounds down for a positive divisor, where plain division rounds towards zero: one microsecond
  // before the epoch gives day -1, not 0.
  return value / by - (value % by < 0 ? 1 : 0);
}

}  // namespace

void appendIsoTime(std::string& text, std::int64_t microseconds) {
  constexpr std::int64_t kDay = std::int64_t{86400} * 1000000;
  const std::int64_t days = floorDivide(microseconds, kDay);
  const std::int64_t inDay = microseconds - days * kDay;
  // The civil date of a day number, counted in eras of 400 years from 0000-03-01.
  const std::int64_t shifted = days + 719468;
  // Day 0 gives shifted 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and
  // monthFromMarch 10, hence 1970-01-01.
  const std::int64_t era = floorDivide(shifted, 146097);
  const std::int64_t dayOfEra = shifted - era * 146097;
  // Leap days are taken out before dividing by 365; without the last term, day 146096 would give
  // year 400 instead of 399.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  // Years are counted from March, so January and February belong to the next civil year.
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const std::int64_t seconds = inDay / 1000000;
  char buffer[48];
  const int size = std::snprintf(
      buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%06lldZ",
      static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
      static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
      static_cast<long long>(seconds % 60), static_cast<long long>(inDay % 1000000));
  text.append(buffer, static_cast<std::size_t>(size));
}

void appendLinePrefix(std::string& text, const char* channel) {
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  appendIsoTime(text, now.count());
  text += ' ';
  text += std::to_string(currentThreadId());
  text += ' ';
  text += channel;
  const std::vector<std::string>* scopes = Scopes::find();
  // An unnamed innermost scope prints no name, rather than that of the enclosing one.
  if (scopes != nullptr && !scopes->empty() && !scopes->back().empty()) {
    text += ' ';
    text += scopes->back();
  }
  text += ": ";
}

void keepLineScopes() {
  s_keepScopes.store(true, std::memory_order_relaxed);
}

void LineScope::enter(const char* scope) {
  const bool keep = s_keepScopes.load(std::memory_order_relaxed) && scope != nullptr;
  // The name is copied, so the caller's text need not outlive this call.
  Scopes::get().emplace_back(keep ? scope : "");
}

void LineScope::leave() {
  std::vector<std::string>* scopes = Scopes::find();
  if (scopes != nullptr && !scopes->empty()) scopes->pop_back();
}

LineScope::LineScope(const char* scope) {
  enter(scope);
}

LineScope::~LineScope() {
  leave();
}

}  // namespace KIV::detail
