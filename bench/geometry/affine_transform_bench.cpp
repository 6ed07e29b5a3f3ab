// Applying a transform to n points in place: ours, Eigen's Affine3d on the same array (bulk and
// one column at a time), and a plain copy of the same bytes as the memory-bandwidth limit.
#include <kiv/affine_transform.h>

#include <benchmark/benchmark.h>
#include <Eigen/Geometry>

#include <cstring>
#include <vector>

namespace {

const double kAxis[3] = {0.3, -0.5, 0.8};
const double kAngle = 0.7;
const double kShift[3] = {1.5, -2.0, 0.25};

KIV::AffineTransform* makeTransform() {
  // The caller owns the returned transform and releases it with destroy, as kiv and eigenTransform
  // both do. The inputs are constants, so every call builds the same map.
  KIV::AffineTransform* t = KIV::AffineTransform::createRotation(kAxis, kAngle);
  t->translate(kShift);
  return t;
}

// The same map as makeTransform, for Eigen.
Eigen::Affine3d eigenTransform() {
  KIV::AffineTransform* ours = makeTransform();
  double m[4][4];
  ours->get(m);
  KIV::AffineTransform::destroy(ours);
  // Identity supplies the bottom row 0 0 0 1; the loop then overwrites just the upper three rows,
  // index r being the row and c the column, with column 3 as the shift.
  Eigen::Affine3d e = Eigen::Affine3d::Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) e.matrix()(r, c) = m[r][c];
  return e;
}

// Runs step over n points of type T (the benchmark's argument) once per iteration.
template <typename T, class Step>
void measure(benchmark::State& state, Step step) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<T> data(3 * n);
  // The values run from -5.0 to 4.99 and repeat every 1000 entries: i = 250 gives -2.5, i = 1000
  // gives -5.0 again. They are filled in once, before timing, so a step that writes in place works
  // on the output of the iteration before.
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<T>(static_cast<double>(i % 1000) * 0.01 - 5.0);
  for (auto _ : state) {
    step(data);
    // Together these two calls make the compiler treat the array as read by someone else; without
    // them it could drop the writes of step.
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
  // Counts the array once per iteration, for memcpy too: 1000 points of double are 24000 bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size() * sizeof(T)));
}

// A view on the caller's buffer, without a copy. Eigen stores columns contiguously by default, so
// column i is the x, y, z of point i and writes go straight into data.
template <typename T>
using Points = Eigen::Map<Eigen::Matrix<T, 3, Eigen::Dynamic>>;

template <typename T, bool Translate>
void kiv(benchmark::State& state) {
  KIV::AffineTransform* t = makeTransform();
  measure<T>(state, [&](std::vector<T>& data) {
    t->apply(static_cast<unsigned>(data.size() / 3), data.data(), Translate);
  });
  KIV::AffineTransform::destroy(t);
}

// The whole array as a 3 x n matrix: Eigen's natural bulk form, double arithmetic as ours.
template <typename T, bool Translate>
void eigenBulk(benchmark::State& state) {
  const Eigen::Affine3d e = eigenTransform();
  measure<T>(state, [&](std::vector<T>& data) {
    Points<T> map(data.data(), 3, data.size() / 3);
    if (Translate) {
      map = (e * map.template cast<double>()).template cast<T>();
    } else {
      map = (e.linear() * map.template cast<double>()).template cast<T>();
    }
  });
}

template <typename T, bool Translate>
void eigenColumn(benchmark::State& state) {
  const Eigen::Affine3d e = eigenTransform();
  measure<T>(state, [&](std::vector<T>& data) {
    Points<T> map(data.data(), 3, data.size() / 3);
    for (Eigen::Index i = 0; i < map.cols(); ++i) {
      // Declared as Vector3d, not auto, so the column is copied before map.col(i) is overwritten
      // below.
      const Eigen::Vector3d p = map.col(i).template cast<double>();
      if (Translate) {
        map.col(i) = (e * p).template cast<T>();
      } else {
        map.col(i) = (e.linear() * p).template cast<T>();
      }
    }
  });
}

// Translate changes nothing here; it gives copy the same template form as the others for the table
// in registerFamily. The target is allocated before timing starts.
template <typename T, bool Translate>
void copy(benchmark::State& state) {
  std::vector<T> target(3 * static_cast<std::size_t>(state.range(0)));
  measure<T>(state, [&](std::vector<T>& data) {
    std::memcpy(target.data(), data.data(), data.size() * sizeof(T));
    benchmark::DoNotOptimize(target.data());
  });
}

template <typename T, bool Translate>
void registerFamily(const char* family) {
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
  } implementations[] = {
      {"kiv", kiv<T, Translate>},
      {"eigen_bulk", eigenBulk<T, Translate>},
      {"eigen_column", eigenColumn<T, Translate>},
      {"memcpy", copy<T, Translate>},
  };
  // Each family yields 12 cases, four implementations at three sizes; the largest takes 240 MB as
  // double and 120 MB as float.
  for (const auto& impl : implementations) {
    benchmark::RegisterBenchmark((std::string(family) + "/" + impl.name).c_str(), impl.run)
        ->Arg(1000)
        ->Arg(100000)
        ->Arg(10000000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerFamily<double, true>("affine_apply_double_points");
  registerFamily<double, false>("affine_apply_double_vectors");
  registerFamily<float, true>("affine_apply_float_points");
  registerFamily<float, false>("affine_apply_float_vectors");
  // Initialize takes the flags it knows out of argv, so whatever remains is a mistake and ends the
  // program before anything is timed.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
