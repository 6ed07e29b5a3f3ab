// A measured stretch as a user writes it: start, stop and read the interval, against the two
// readings of the process's processor time that the same measurement takes by hand.

#include <kiv/timing.h>

#include <benchmark/benchmark.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <time.h>
#endif

namespace {

void stopwatchKiv(benchmark::State& state) {
  KIV::Stopwatch stopwatch;
  double cpu = 0.0, wall = 0.0;
  for (auto _ : state) {
    stopwatch.start();
    stopwatch.stop();
    stopwatch.getIntervalTime(cpu, wall);
    benchmark::DoNotOptimize(cpu);
  }
}
BENCHMARK(stopwatchKiv)->Name("stopwatch/kiv/interval");

#if !defined(_WIN32)
void stopwatchGetrusage(benchmark::State& state) {
  for (auto _ : state) {
    rusage from{}, to{};
    getrusage(RUSAGE_SELF, &from);
    getrusage(RUSAGE_SELF, &to);
    benchmark::DoNotOptimize(to.ru_utime.tv_usec - from.ru_utime.tv_usec);
  }
}
BENCHMARK(stopwatchGetrusage)->Name("stopwatch/getrusage/interval");

void stopwatchClockGettime(benchmark::State& state) {
  for (auto _ : state) {
    timespec from{}, to{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &from);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &to);
    benchmark::DoNotOptimize(to.tv_nsec - from.tv_nsec);
  }
}
BENCHMARK(stopwatchClockGettime)->Name("stopwatch/clock_gettime/interval");
#endif

}  // namespace

BENCHMARK_MAIN();
