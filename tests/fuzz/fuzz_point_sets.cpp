// The point-set algorithms on small sets whose coordinates lie on a coarse lattice with jitter
// around the tolerance, so that coincidences, near misses and ties are common. Without NaN,
// identifyPoints agrees with a plain sweep and matchVertices with a plain greedy matching, both
// written from their steps; with NaN, and always, orderVertices gives an ascending permutation and
// matchVertices a permutation of pairs within R, with the lattice's tolerances and with 1e300.
#include <kiv/mesh_algorithms.h>

#include "geometry/mesh_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace KIV::MeshAlgorithms;

// Three bytes a point: lattice coordinates 0..7 with a jitter of up to about 1.1 tolerances
// (the extent is about 7, the tolerance 1e-5 of it); the byte 255 is a NaN.
double coordinate(std::uint8_t b) {
  if (b == 255) return std::numeric_limits<double>::quiet_NaN();
  return (b & 7) + ((b >> 3) - 16) * 5e-6;
}

std::vector<double> points(const std::uint8_t*& data, const std::uint8_t* end, int n) {
  std::vector<double> coords(3 * static_cast<std::size_t>(n));
  for (double& c : coords) c = coordinate(data < end ? *data++ : 0);
  return coords;
}

bool hasNaN(const std::vector<double>& coords) {
  return std::any_of(coords.begin(), coords.end(), [](double c) { return std::isnan(c); });
}

void checkOrder(std::vector<double>& coords, int axis) {
  const std::size_t n = coords.size() / 3;
  std::vector<int> order;
  orderVertices(n, coords.data(), axis, order);
  std::vector<bool> seen(n, false);
  if (order.size() != n) __builtin_trap();
  const int c = axis == 0 || axis == 1 ? axis : 2;
  for (std::size_t k = 0; k < n; ++k) {
    if (order[k] < 0 || static_cast<std::size_t>(order[k]) >= n || seen[order[k]]) __builtin_trap();
    seen[order[k]] = true;
    if (k == 0) continue;
    const double a = coords[3 * order[k - 1] + c], b = coords[3 * order[k] + c];
    if (std::isnan(a) ? !std::isnan(b) : (!std::isnan(b) && b < a)) __builtin_trap();
  }
}

void checkIdentify(std::vector<double>& set1, std::vector<double>& set2) {
  const int n1 = static_cast<int>(set1.size() / 3), n2 = static_cast<int>(set2.size() / 3);
  int matched = -1;
  std::vector<int> map;
  identifyPoints(n1, set1.data(), n2, set2.data(), matched, map);
  if (map.size() != static_cast<std::size_t>(n1)) __builtin_trap();
  if (matched !=
      static_cast<int>(std::count_if(map.begin(), map.end(), [](int j) { return j != -1; })))
    __builtin_trap();
  for (int j : map) {
    if (j < -1 || j >= n2) __builtin_trap();
  }
  if (hasNaN(set1) || hasNaN(set2)) return;
  int expectedMatched = -1;
  if (KIV::Test::referenceIdentify(n1, set1.data(), n2, set2.data(), expectedMatched) != map ||
      expectedMatched != matched) {
    __builtin_trap();
  }
}

void checkMatch(std::vector<double>& set1, std::vector<double>& set2, double tolerance) {
  const int n = static_cast<int>(std::min(set1.size(), set2.size()) / 3);
  std::vector<double> tolerances(n, tolerance);
  double reference[3] = {-1, -1, -1};
  std::vector<int> map{42};
  const bool paired = matchVertices(n, set1.data(), set2.data(), tolerances.data(), reference, map);
  if (n < 1) {
    if (paired || map != std::vector<int>{42}) __builtin_trap();
    return;
  }
  if (!paired) {
    if (!map.empty()) __builtin_trap();
  }
  if (!hasNaN(set1) && !hasNaN(set2)) {
    std::vector<int> expectedMap;
    const bool expected = KIV::Test::referenceMatch(n, set1.data(), set2.data(), tolerances.data(),
                                                    reference, expectedMap);
    if (expected != paired || expectedMap != map) __builtin_trap();
  }
  if (!paired) return;
  const double r = 1.05 * tolerance;
  std::vector<bool> taken(n, false);
  for (int i = 0; i < n; ++i) {
    const int j = map[i];
    if (j < 0 || j >= n || taken[j]) __builtin_trap();
    taken[j] = true;
    const double dx = set1[3 * i] - set2[3 * j], dy = set1[3 * i + 1] - set2[3 * j + 1],
                 dz = set1[3 * i + 2] - set2[3 * j + 2];
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= r * (1 + 1e-12))) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t* end = data + size;
  // Up to 95 points a set: on the coarse lattice a sweep plane then holds enough of them for the
  // window grid of wide windows, besides the plain scan of narrow ones.
  const int n1 = data[0] % 96, n2 = data[1] % 96;
  const double tolerance = (data[2] % 16) * 2e-5;
  const bool huge = (data[2] & 0x10) != 0;
  data += 3;
  std::vector<double> set1 = points(data, end, n1);
  std::vector<double> set2 = points(data, end, n2);
  for (int axis : {0, 1, 2, 7}) checkOrder(set1, axis);
  checkIdentify(set1, set2);
  checkMatch(set1, set2, tolerance);
  // A tolerance whose square leaves the range: every vertex within reach of every other.
  if (huge) checkMatch(set1, set2, 1e300);
  return 0;
}
