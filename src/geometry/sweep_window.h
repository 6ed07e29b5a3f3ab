#ifndef KIV_SRC_GEOMETRY_SWEEP_WINDOW_H
#define KIV_SRC_GEOMETRY_SWEEP_WINDOW_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KIV::Geometry {

// The set-2 points of the current sweep window, positions first ... last of the sorted order,
// and the search for the one nearest to a set-1 point. The answer is that of scanning the window
// in order: the earliest position of the smallest squared distance below tol². Wide windows that
// many set-1 points search (a plane of a structured mesh lies at one sweep coordinate) are
// indexed by the two other coordinates, so that each search visits only points within tol in
// both of them.
class SweepWindow {
public:
  // secondary and tertiary: offsets of the two coordinates that the sweep axis leaves.
  SweepWindow(const double* coords, const int* order, int secondary, int tertiary, double tol);

  // Moves the window; searches is how many set-1 points will search it.
  void reset(std::ptrdiff_t first, std::ptrdiff_t last, std::ptrdiff_t searches);

  // Position of the match for point, or -1 when nothing lies within tol.
  std::ptrdiff_t nearest(const double* point) const;

private:
  const double* at(std::ptrdiff_t r) const {
    return m_coords + 3 * static_cast<std::size_t>(m_order[r]);
  }
  std::ptrdiff_t scan(const double* point) const;
  std::ptrdiff_t searchIndex(const double* point) const;
  void buildIndex();

  const double* m_coords;
  const int* m_order;
  int m_secondary;
  int m_tertiary;
  double m_tol;
  double m_tol2;
  std::ptrdiff_t m_first = 0;
  std::ptrdiff_t m_last = -1;
  bool m_indexed = false;
  // The window's points by (secondary, tertiary) coordinate, numbers before NaNs, as their sort
  // keys beside their positions: searches read the index, not the scattered points.
  struct Entry {
    std::uint64_t secondary;
    std::uint64_t tertiary;
    int r;
  };
  std::vector<Entry> m_index;
};

}  // namespace KIV::Geometry

#endif
