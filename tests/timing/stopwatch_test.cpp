#include <kiv/timing.h>

#include "timing/busy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using KIV::Stopwatch;
using KIV::Test::spin;
using namespace std::chrono_literals;

namespace {

// Bounds are loose on purpose: the machines that run this are shared and noisy, and the
// processor-time source may tick coarsely. They still catch a wrong unit or a wrong clock.
constexpr double resolution = 0.05;

// The stopwatch's processor time of a busy stretch is the processor time the stretch used, as an
// independent reading of the same kind of clock gives it, within the coarser tick of the two.
void expectBusy(double cpu, double spun) {
  EXPECT_GE(cpu, spun - resolution);
  EXPECT_LE(cpu, spun + resolution);
}

// Both getters' answers in one place, so a case can check that a false leaves the arguments alone.
struct Reading {
  bool given = false;
  double cpu = -7;
  double wall = -9;
};

Reading interval(Stopwatch& watch) {
  Reading r;
  r.given = watch.getIntervalTime(r.cpu, r.wall);
  return r;
}

Reading total(Stopwatch& watch) {
  Reading r;
  r.given = watch.getTotalTime(r.cpu, r.wall);
  return r;
}

void expectWithheld(const Reading& r) {
  EXPECT_FALSE(r.given);
  EXPECT_EQ(r.cpu, -7);
  EXPECT_EQ(r.wall, -9);
}

}  // namespace

TEST(Stopwatch, GivesNothingBeforeTheFirstStopOrWhileRunning) {
  Stopwatch watch;
  SCOPED_TRACE("new");
  expectWithheld(interval(watch));
  expectWithheld(total(watch));

  watch.start();
  SCOPED_TRACE("running");
  expectWithheld(interval(watch));
  expectWithheld(total(watch));

  watch.stop();
  watch.start();
  SCOPED_TRACE("running again after a stop");
  expectWithheld(interval(watch));
  expectWithheld(total(watch));
}

TEST(Stopwatch, IntervalIsTheLatestPairAndTotalSpansThePause) {
  const auto began = std::chrono::steady_clock::now();
  Stopwatch watch;
  watch.start();
  double spun = spin(150ms);
  watch.stop();
  spun += spin(150ms);  // the pause between the two intervals
  watch.start();
  watch.stop();
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  const Reading i = interval(watch);
  const Reading t = total(watch);
  ASSERT_TRUE(i.given);
  ASSERT_TRUE(t.given);
  EXPECT_GE(i.cpu, 0);
  EXPECT_LE(i.cpu, resolution);
  EXPECT_TRUE(i.wall == 0 || i.wall == 1) << i.wall;
  expectBusy(t.cpu, spun);
  EXPECT_GE(t.wall, 0);
  EXPECT_LE(t.wall, elapsed + 1);  // whole calendar seconds
}

TEST(Stopwatch, MeasuresProcessorTimeNotSleep) {
  Stopwatch watch;
  watch.start();
  std::this_thread::sleep_for(300ms);
  watch.stop();
  const Reading i = interval(watch);
  ASSERT_TRUE(i.given);
  EXPECT_GE(i.cpu, 0);
  EXPECT_LE(i.cpu, resolution);
  EXPECT_TRUE(i.wall == 0 || i.wall == 1) << i.wall;
}

TEST(Stopwatch, ASecondStopMovesTheEndForward) {
  Stopwatch watch;
  watch.start();
  watch.stop();
  const double spun = spin(150ms);
  watch.stop();
  const Reading i = interval(watch);
  ASSERT_TRUE(i.given);
  expectBusy(i.cpu, spun);
}

TEST(Stopwatch, StopWithoutStartMeasuresFromTimeZero) {
  Stopwatch watch;
  watch.stop();
  const Reading i = interval(watch);
  ASSERT_TRUE(i.given);
  EXPECT_GE(i.cpu, 0);
  EXPECT_GT(i.wall, 1e9);        // seconds since the epoch: long past 2001
  expectWithheld(total(watch));  // no start has begun a total
}

TEST(Stopwatch, ResetWhileStoppedWithholdsTheTotalUntilTheNextPair) {
  Stopwatch watch;
  watch.start();
  spin(20ms);
  watch.stop();
  const Reading before = interval(watch);
  watch.reset();

  const Reading after = interval(watch);
  ASSERT_TRUE(after.given);
  EXPECT_EQ(after.cpu, before.cpu);
  EXPECT_EQ(after.wall, before.wall);
  expectWithheld(total(watch));

  watch.start();
  spin(20ms);
  watch.stop();
  const Reading i = interval(watch);
  const Reading t = total(watch);
  ASSERT_TRUE(t.given);
  EXPECT_EQ(t.cpu, i.cpu);  // the new total began with this interval
  EXPECT_EQ(t.wall, i.wall);
}

TEST(Stopwatch, ResetWhileRunningKeepsTheIntervalAndStartsTheNextTotal) {
  Stopwatch watch;
  watch.start();
  watch.stop();
  watch.start();
  spin(20ms);
  watch.reset();
  expectWithheld(interval(watch));  // still running
  watch.stop();
  EXPECT_TRUE(interval(watch).given);
  expectWithheld(total(watch));

  watch.start();
  watch.stop();
  const Reading i = interval(watch);
  const Reading t = total(watch);
  ASSERT_TRUE(t.given);
  EXPECT_EQ(t.cpu, i.cpu);
  EXPECT_EQ(t.wall, i.wall);
}

TEST(Stopwatch, CopiesAreIndependent) {
  Stopwatch original;
  original.start();
  spin(20ms);
  original.stop();
  const Reading measured = interval(original);

  Stopwatch copy(original);
  Stopwatch assigned;
  assigned = original;
  const Stopwatch& same = assigned;
  assigned = same;   // self-assignment
  original.start();  // running again: the copies stay stopped with their own marks

  for (Stopwatch* watch : {&copy, &assigned}) {
    const Reading r = interval(*watch);
    ASSERT_TRUE(r.given);
    EXPECT_EQ(r.cpu, measured.cpu);
    EXPECT_EQ(r.wall, measured.wall);
    EXPECT_TRUE(total(*watch).given);
  }
  expectWithheld(interval(original));
}

#if !defined(_WIN32)
// The process clock counts nanoseconds, so intervals resolve the 100-ns unit: a microsecond clock
// would make every reading a whole number of microseconds. Of a thousand short intervals, one at
// least is not (by chance all would be with odds of 10^-1000).
TEST(Stopwatch, ResolvesTheHundredNanosecondUnit) {
  Stopwatch watch;
  bool finer = false;
  for (int round = 0; round < 1000 && !finer; ++round) {
    watch.start();
    volatile double sink = 0;
    for (int k = 0; k < 2000; ++k) sink = sink + k;
    watch.stop();
    const Reading i = interval(watch);
    const auto ticks = static_cast<long long>(std::llround(i.cpu * 1e7));
    finer = ticks % 10 != 0;
  }
  EXPECT_TRUE(finer);
}
#endif
