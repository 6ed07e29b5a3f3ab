#include <kiv/diagnostics.h>
#include <kiv/mesh_algorithms.h>

#include "diagnostics/report.h"
#include "geometry/key_sort.h"
#include "geometry/point_keys.h"

#include <iomanip>
#include <memory>
#include <ostream>

namespace KIV {

namespace {

// Whether this function reports, and where (null when it does not): decided once, at the first
// call. The stream is fetched only for a report, so that a channel file is not opened for none.
struct OrderReport {
  bool on;
  std::ostream* out;
};

const OrderReport& orderReport() {
  static const OrderReport report = [] {
    const bool on = Core::Debug::debug("Algorithms::KA_orderVertices");
    return OrderReport{on, on ? &Core::Debug::debugStream() : nullptr};
  }();
  return report;
}

void writeOrderBanner(std::ostream& out) {
  out << "Algorithms::KA_orderVertices - Order a set of points with respect to a chosen "
         "coordinate direction."
      << std::endl;
}

void writeOrderedPoints(std::ostream& out, const double* coords, int axis,
                        const std::vector<int>& order) {
  out << "\nOrdered points (axis " << axis << "):\n"
      << "------------------------" << std::endl;
  for (int index : order) {
    const double* point = coords + 3 * static_cast<std::size_t>(index);
    out << std::setw(8) << index << ": " << std::setw(16) << point[0] << std::setw(16) << point[1]
        << std::setw(16) << point[2] << std::endl;
  }
  out << std::endl;
}

// The keys are distributed beside their indices, which go straight to where the result is
// wanted; each bucket is then sorted as (key, index) records in a buffer that stays in cache.
// Beyond the result, the sort holds 8 bytes a point and two buffers of a bucket's records.
void sortIndices(std::size_t n, const double* coords, int axis, std::vector<int>& order) {
  order.resize(n);
  // Indexed from coords itself: an empty set may come with a null pointer.
  const std::size_t offset = static_cast<std::size_t>(detail::coordinateOffset(axis));
  const auto keyAt = [coords, offset](std::size_t i) {
    return coords[3 * i + offset];
  };
  if (n <= detail::sorting::kFewKeys) {
    if (n <= detail::sorting::kFewInsertion) {  // indices inserted straight into the result
      detail::sorting::insertFew(
          n, keyAt, [](std::size_t i) { return static_cast<int>(i); }, order.data());
      return;
    }
    detail::sorting::FewRecords<detail::KeyedIndex> sorted(n);
    const auto make = [&keyAt](std::size_t i) {
      return detail::KeyedIndex{keyAt(i), static_cast<int>(i)};
    };
    detail::sorting::sortFew(n, make, detail::KeyOfIndex{}, sorted.get());
    for (std::size_t k = 0; k < n; ++k) order[k] = sorted.get()[k].index;
    return;
  }
  double lo, hi;
  detail::sampledRange(n, keyAt, lo, hi);
  std::unique_ptr<double[]> keys(new double[n]);
  const std::vector<std::size_t> ends =
      detail::sorting::distribute(n, keyAt, lo, hi, [&](std::size_t i, std::size_t at) {
        keys[at] = keyAt(i);
        order[at] = static_cast<int>(i);
      });

  const std::size_t largest = detail::sorting::largestBucket(ends);
  std::unique_ptr<detail::KeyedIndex[]> bucket(new detail::KeyedIndex[largest]);
  detail::sorting::Scratch<detail::KeyedIndex> scratch(largest);
  std::size_t start = 0;
  for (std::size_t b = 0; b + 1 < ends.size(); ++b) {  // the last bucket holds the NaN keys
    const std::size_t m = ends[b] - start;
    for (std::size_t k = 0; k < m; ++k) bucket[k] = {keys[start + k], order[start + k]};
    detail::sorting::sortBucket(bucket.get(), m, detail::KeyOfIndex{}, scratch);
    for (std::size_t k = 0; k < m; ++k) order[start + k] = bucket[k].index;
    start = ends[b];
  }
}

}  // namespace

bool detail::orderVerticesReports() {
  return orderReport().on;
}

void MeshAlgorithms::orderVertices(size_t n, double* coords, int axis, std::vector<int>& order) {
  std::ostream* const target = orderReport().out;
  if (target == nullptr) {  // no report object to make and end on the common path
    sortIndices(n, coords, axis, order);
    return;
  }
  // Composed here and written whole at the end, so that reports on other threads never splice.
  const detail::Report text(target, "Algorithms::KA_orderVertices");
  writeOrderBanner(text.out());
  sortIndices(n, coords, axis, order);
  writeOrderedPoints(text.out(), coords, axis, order);
}

}  // namespace KIV
