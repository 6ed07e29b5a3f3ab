// The library's correctly rounded sine, cosine and atan2 against glibc's, over the same arrays of
// arguments: angles of a turn and of a few turns, rotations by whole degrees (as geometry code
// passes them), arguments near zero, far arguments that need the long reduction, and atan2 of
// points in the unit square and of coordinates of any size.
#include "numerics/trigonometry.h"

#include "numerics/random_doubles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Enough arguments that the few the first stage cannot decide (some in 10^5) weigh in as often as
// they do in use.
constexpr std::size_t kCount = 1 << 16;
constexpr double kPi = 3.141592653589793;

enum class Angles { kSmall, kTurn, kTenTurns, kDegrees, kFar };

std::vector<double> angles(Angles kind) {
  KIV::Test::RandomDoubles g(20240607);
  std::vector<double> v(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    switch (kind) {
      case Angles::kSmall:
        v[i] = g.uniform(-0.75, 0.75);
        break;
      case Angles::kTurn:
        v[i] = g.uniform(-kPi, kPi);
        break;
      case Angles::kTenTurns:
        v[i] = g.uniform(-20 * kPi, 20 * kPi);
        break;
      case Angles::kDegrees:
        v[i] = static_cast<double>(i % 720) * (kPi / 180) - 2 * kPi;
        break;
      case Angles::kFar:
        v[i] = g.withExponent(30, 1000);
        break;
    }
  }
  return v;
}

template <double (*F)(double)>
void oneArgument(benchmark::State& state, Angles kind) {
  const std::vector<double> x = angles(kind);
  for (auto _ : state) {
    double sum = 0;
    for (double a : x) sum += F(a);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCount));
}

enum class Points { kUnitSquare, kAnySize };

template <double (*F)(double, double)>
void twoArguments(benchmark::State& state, Points kind) {
  KIV::Test::RandomDoubles g(20240607);
  std::vector<double> y(kCount), x(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    y[i] = kind == Points::kUnitSquare ? g.uniform(-1, 1) : g.withExponent(-30, 30);
    x[i] = kind == Points::kUnitSquare ? g.uniform(-1, 1) : g.withExponent(-30, 30);
  }
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < kCount; ++i) sum += F(y[i], x[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCount));
}

double glibcSine(double x) {
  return std::sin(x);
}
double glibcCosine(double x) {
  return std::cos(x);
}
double glibcArcTangent2(double y, double x) {
  return std::atan2(y, x);
}

double kivSine(double x) {
  return KIV::detail::sine(x);
}
double kivCosine(double x) {
  return KIV::detail::cosine(x);
}
double kivArcTangent2(double y, double x) {
  return KIV::detail::arcTangent2(y, x);
}

void registerAll() {
  const struct {
    const char* name;
    Angles kind;
  } angleCases[] = {{"small", Angles::kSmall},
                    {"turn", Angles::kTurn},
                    {"ten_turns", Angles::kTenTurns},
                    {"degrees", Angles::kDegrees},
                    {"far", Angles::kFar}};
  for (const auto& c : angleCases) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark(("sin/kiv/" + name).c_str(), oneArgument<kivSine>, c.kind);
    benchmark::RegisterBenchmark(("sin/glibc/" + name).c_str(), oneArgument<glibcSine>, c.kind);
    benchmark::RegisterBenchmark(("cos/kiv/" + name).c_str(), oneArgument<kivCosine>, c.kind);
    benchmark::RegisterBenchmark(("cos/glibc/" + name).c_str(), oneArgument<glibcCosine>, c.kind);
  }
  const struct {
    const char* name;
    Points kind;
  } pointCases[] = {{"unit_square", Points::kUnitSquare}, {"any_size", Points::kAnySize}};
  for (const auto& c : pointCases) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark(("atan2/kiv/" + name).c_str(), twoArguments<kivArcTangent2>,
                                 c.kind);
    benchmark::RegisterBenchmark(("atan2/glibc/" + name).c_str(), twoArguments<glibcArcTangent2>,
                                 c.kind);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
