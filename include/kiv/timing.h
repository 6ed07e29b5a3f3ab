#ifndef KIV_TIMING_H
#define KIV_TIMING_H

/// @file
/// Processor and wall-clock time: a stopwatch, and named timers that report on the time channel.

#include <kiv/export.h>

namespace KIV {

class Stopwatch_impl;
class Timer_impl;

/// Measures a stretch of work as processor time of the whole process (user plus kernel, every
/// thread, 100-ns resolution) and wall-clock time (whole seconds), both in seconds. It keeps the
/// latest interval (latest start to latest stop) and a total (first start after construction or
/// reset, to the latest stop, pauses included).
class KIV_API Stopwatch {
public:
  Stopwatch();
  ~Stopwatch();
  ///@{
  /// Copies are independent: each has its own marks.
  Stopwatch(const Stopwatch& other);
  Stopwatch& operator=(const Stopwatch& other);
  ///@}

  /// Begins an interval; also a new total when a reset is pending. Restarts a running interval.
  void start();
  /// Ends the interval. A further stop moves the end forward; a stop before any start measures
  /// from time zero.
  void stop();
  /// The next start begins a new total; the running state and the last interval are kept.
  void reset();

  /// Processor and wall-clock seconds of the last interval. False, and both arguments untouched,
  /// unless stopped.
  bool getIntervalTime(double& cpu, double& wall);
  /// The same for the total. False, and both arguments untouched, unless stopped with no reset
  /// pending.
  bool getTotalTime(double& cpu, double& wall);

private:
  Stopwatch_impl* m_impl;
};

/// The process's registry of named timers. start and stop with the same name bracket a piece of
/// work; stop writes one line on the time channel: the name right-aligned in 30 columns, a blank,
/// and the processor seconds in the stream's format followed by "s" (or eighteen "!" when the name
/// is not running). When the time channel was off as the registry was built, both do nothing.
/// Any thread may start or stop a timer; a name is one timer for the whole process, and each
/// report line reaches the channel whole.
class KIV_API Timer {
public:
  /// The process's one registry, built on the first call.
  static Timer& getInstance();

  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  /// Starts the timer of that name, discarding without a report one already running under it.
  void start(const char* name) const;
  /// Stops the timer of that name and writes its report line.
  void stop(const char* name) const;

private:
  Timer();
  ~Timer();

  Timer_impl* m_impl;
};

}  // namespace KIV

#endif
