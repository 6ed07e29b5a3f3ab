#include <kiv/diagnostics.h>
#include <kiv/mesh_algorithms.h>

#include "diagnostics/report.h"
#include "geometry/ordering.h"

#include <iomanip>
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

}  // namespace

Geometry::KeySort Geometry::orderVerticesKeyed(std::size_t n, const double* coords, int axis,
                                               std::vector<int>& order) {
  // Composed here and written whole at the end, so that reports on other threads never splice.
  const detail::Report text(orderReport().out);
  if (text) {
    text.out() << "Algorithms::KA_orderVertices - Order a set of points with respect to a chosen "
                  "coordinate direction."
               << std::endl;
  }
  order.resize(n);
  // Indexed from coords itself: an empty set may come with a null pointer.
  const std::size_t offset = coordinateOffset(axis);
  KeySort sort(
      n, [coords, offset](std::size_t i) { return coords[3 * i + offset]; }, order.data());
  if (text) writeOrderedPoints(text.out(), coords, axis, order);
  return sort;
}

void MeshAlgorithms::orderVertices(size_t n, double* coords, int axis, std::vector<int>& order) {
  Geometry::orderVerticesKeyed(n, coords, axis, order);
}

}  // namespace KIV
