#ifndef KIV_SRC_GEOMETRY_SMALL_SWEEP_H
#define KIV_SRC_GEOMETRY_SMALL_SWEEP_H

#include <cstddef>
#include <vector>

namespace KIV::detail {

// Sets of at most this many points each are identified by smallSweep: there the copies, the
// lazily sorted buckets and the window searches of the full sweep cost more than they save.
constexpr std::size_t kSmallSweep = 4096;

// The sweep of identifyPoints along axis with tolerance tol, for n1 and n2 <= kSmallSweep
// points: map (n1 entries of -1) gets the partner of every set-1 point the sweep matches, and
// the count of them is returned. The answers are those of the full sweep; only the report of its
// cursors is left to it, and windows too wide to scan (planes of a structured grid): then it
// returns -1 with map untouched, for the full sweep's window searches to answer.
int smallSweep(std::size_t n1, const double* coords1, std::size_t n2, const double* coords2,
               int axis, double tol, std::vector<int>& map);

}  // namespace KIV::detail

#endif
