#include <kiv/diagnostics.h>
#include <kiv/timing.h>

#include <iomanip>
#include <map>
#include <ostream>
#include <string>

namespace KIV {

class Timer_impl {
public:
  Timer_impl()
      : m_out(&DebugManager::getInstance().out(DebugManager::TimeAction)),
        m_active(DebugManager::getInstance().isActive(DebugManager::TimeAction)) {}

  void start(const char* name) {
    if (!m_active) return;
    const auto [entry, added] = m_registry.try_emplace(name);
    if (!added) entry->second = Stopwatch();  // a restart drops the earlier measurement unreported
    // Last, so that the bookkeeping above is not measured.
    entry->second.start();
  }

  void stop(const char* name) {
    if (!m_active) return;
    const auto entry = m_registry.find(name);
    if (entry == m_registry.end()) {
      report(name) << "!!!!!!!!!!!!!!!!!!" << std::endl;
      return;
    }
    const double cpu = finish(entry);
    report(name) << cpu << 's' << std::endl;
  }

private:
  using Registry = std::map<std::string, Stopwatch, std::less<>>;

  // Stops the timer before anything is written, so that the report's own cost is not measured.
  double finish(Registry::iterator entry) {
    double cpu = 0;
    double wall = 0;
    entry->second.stop();
    entry->second.getTotalTime(cpu, wall);
    m_registry.erase(entry);
    return cpu;
  }

  std::ostream& report(const char* name) { return *m_out << std::setw(30) << name << ' '; }

  std::ostream* m_out;
  bool m_active;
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
