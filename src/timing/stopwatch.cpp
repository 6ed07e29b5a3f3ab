#include <kiv/timing.h>

#include "platform/platform.h"

#include <cstdint>

namespace KIV {

namespace {

// A moment as the stopwatch sees it: accumulated processor time of the process in 100-ns units
// and the calendar time in seconds.
struct Mark {
  std::int64_t kernel = 0;
  std::int64_t user = 0;
  std::int64_t calendar = 0;

  static Mark now() {
    Mark mark;
    Platform::processTimes(mark.kernel, mark.user);
    mark.calendar = Platform::calendarSeconds();
    return mark;
  }
};

enum RunState : int { neverStarted = -1, stopped = 0, running = 1 };

// Differences are taken in 64-bit integers before the conversion so that no processor time
// is lost to rounding however long the process has run.
void elapsed(const Mark& from, const Mark& to, double& cpu, double& wall) {
  const std::int64_t ticks = ((to.user - from.user) - from.kernel) + to.kernel;
  cpu = static_cast<double>(ticks) * 1e-7;
  wall = static_cast<double>(to.calendar - from.calendar);
}

}  // namespace

class Stopwatch_impl {
public:
  Mark m_totalStart;
  Mark m_intervalStart;
  Mark m_stop;
  int m_resetPending = 1;
  int m_runState = neverStarted;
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
  m_impl->m_intervalStart = Mark::now();
  if (m_impl->m_resetPending != 0) {
    m_impl->m_resetPending = 0;
    m_impl->m_totalStart = m_impl->m_intervalStart;
  }
  m_impl->m_runState = running;
}

void Stopwatch::stop() {
  m_impl->m_stop = Mark::now();
  m_impl->m_runState = stopped;
}

void Stopwatch::reset() {
  m_impl->m_resetPending = 1;
}

bool Stopwatch::getIntervalTime(double& cpu, double& wall) {
  if (m_impl->m_runState != stopped) return false;
  elapsed(m_impl->m_intervalStart, m_impl->m_stop, cpu, wall);
  return true;
}

bool Stopwatch::getTotalTime(double& cpu, double& wall) {
  if (m_impl->m_runState != stopped || m_impl->m_resetPending != 0) return false;
  elapsed(m_impl->m_totalStart, m_impl->m_stop, cpu, wall);
  return true;
}

}  // namespace KIV
