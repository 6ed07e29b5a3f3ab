#include <kiv/timing.h>

#include "platform/platform.h"

#include <cstdint>

namespace KIV::detail {
namespace {

// A moment as the stopwatch sees it: accumulated processor time of the process in 100-ns units
// and the calendar time in seconds.
struct Mark {
  std::int64_t kernel = 0;
  std::int64_t user = 0;
  std::int64_t calendar = 0;

  static Mark now() {
    Mark mark;
    processTimes(mark.kernel, mark.user);
    mark.calendar = calendarSeconds();
    return mark;
  }
};

enum RunState : int { kNeverStarted = -1, kStopped = 0, kRunning = 1 };

// Differences are taken in 64-bit integers before the conversion so that no processor time
// is lost to rounding however long the process has run.
void elapsed(const Mark& from, const Mark& to, double& cpu, double& wall) {
  const std::int64_t ticks = ((to.user - from.user) - from.kernel) + to.kernel;
  cpu = static_cast<double>(ticks) * 1e-7;
  wall = static_cast<double>(to.calendar - from.calendar);
}

}  // namespace
}  // namespace KIV::detail

namespace KIV {

class Stopwatch_impl {
public:
  detail::Mark m_totalStart;
  detail::Mark m_intervalStart;
  detail::Mark m_stop;
  int m_resetPending = 1;
  int m_runState = detail::kNeverStarted;
};

Stopwatch::Stopwatch() : m_impl(new Stopwatch_impl) {}

Stopwatch::~Stopwatch() {
  delete m_impl;
}

Stopwatch::Stopwatch(const Stopwatch& other) : m_impl(new Stopwatch_impl(*other.m_impl)) {}

Stopwatch& Stopwatch::operator=(const Stopwatch& other) {
  *m_impl = *other.m_impl;
  return *this;
}

void Stopwatch::start() {
  m_impl->m_intervalStart = detail::Mark::now();
  if (m_impl->m_resetPending != 0) {
    m_impl->m_resetPending = 0;
    m_impl->m_totalStart = m_impl->m_intervalStart;
  }
  m_impl->m_runState = detail::kRunning;
}

void Stopwatch::stop() {
  m_impl->m_stop = detail::Mark::now();
  m_impl->m_runState = detail::kStopped;
}

void Stopwatch::reset() {
  m_impl->m_resetPending = 1;
}

bool Stopwatch::getIntervalTime(double& cpu, double& wall) {
  if (m_impl->m_runState != detail::kStopped) return false;
  detail::elapsed(m_impl->m_intervalStart, m_impl->m_stop, cpu, wall);
  return true;
}

bool Stopwatch::getTotalTime(double& cpu, double& wall) {
  if (m_impl->m_runState != detail::kStopped || m_impl->m_resetPending != 0) return false;
  detail::elapsed(m_impl->m_totalStart, m_impl->m_stop, cpu, wall);
  return true;
}

}  // namespace KIV
