#include <kiv/diagnostics.h>
#include <kiv/timing.h>

#include "diagnostics/line_prefix.h"
#include "diagnostics/report.h"

#include <iomanip>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

namespace KIV {

class Timer_impl {
public:
  Timer_impl()
      : m_out(&DebugManager::getInstance().out(DebugManager::TimeAction)),
        m_active(DebugManager::getInstance().isActive(DebugManager::TimeAction)) {}

  void start(const char* name) {
    if (!m_active) return;
    const std::lock_guard<std::mutex> hold(m_lock);
    const auto [entry, added] = m_registry.try_emplace(name);
    if (!added) entry->second = Stopwatch();  // a restart drops the earlier measurement unreported
    // Last, so that the bookkeeping above is not measured.
    entry->second.start();
  }

  void stop(const char* name) {
    if (!m_active) return;
    // First, so that the report's own cost is not measured.
    double cpu = 0;
    const bool running = finish(name, cpu);
    // Composed apart and written in one piece: the line never splices with another thread's,
    // and the width set for the name stays this line's.
    std::ostringstream line;
    detail::formatLike(*m_out, line);
    line << std::setw(30) << name << ' ';
    if (running) {
      line << cpu << 's';
    } else {
      line << "!!!!!!!!!!!!!!!!!!";
    }
    line << '\n';
    const detail::LineScope scope(name);
    detail::writeWhole(*m_out, line.str());
  }

private:
  using Registry = std::map<std::string, Stopwatch, std::less<>>;

  // Stops the running timer of that name and takes it out of the registry; false when none runs.
  bool finish(const char* name, double& cpu) {
    const std::lock_guard<std::mutex> hold(m_lock);
    const auto entry = m_registry.find(name);
    if (entry == m_registry.end()) return false;
    double wall = 0;
    entry->second.stop();
    entry->second.getTotalTime(cpu, wall);
    m_registry.erase(entry);
    return true;
  }

  std::ostream* m_out;
  bool m_active;
  std::mutex m_lock;
  // std::less<> finds a name without first copying it into a std::string.
  Registry m_registry;
};

Timer& Timer::getInstance() {
  static Timer instance;
  return instance;
}

Timer::Timer() : m_impl(new Timer_impl) {}

// Timers still running are dropped with the registry, without reports.
Timer::~Timer() {
  delete m_impl;
}

void Timer::start(const char* name) const {
  m_impl->start(name);
}

void Timer::stop(const char* name) const {
  m_impl->stop(name);
}

}  // namespace KIV
