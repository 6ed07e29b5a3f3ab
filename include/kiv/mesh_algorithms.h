#ifndef KIV_MESH_ALGORITHMS_H
#define KIV_MESH_ALGORITHMS_H

/// @file
/// Algorithms on 3-D point sets: ordering, identification, matching, point in triangle.

#include <kiv/export.h>

#include <cstddef>
#include <vector>

/// Algorithms on 3-D point sets. A point array holds three doubles per point, x, y, z, point i at
/// elements 3i, 3i+1 and 3i+2; 3 times a count must fit in an int. Index results are overwritten.
namespace KIV::MeshAlgorithms {

/// order becomes the permutation of 0 ... n-1 that lists the points by ascending coordinate:
/// axis 0 is x, 1 is y, any other value z. Points with equal keys keep ascending index order;
/// points whose key is not a number come last. The coordinates are not moved and no state is
/// kept between calls. When the debug channel is on for "Algorithms::KA_orderVertices" at the
/// first call, every call writes the sorted list to the debug stream.
KIV_API void orderVertices(size_t n, double* coords, int axis, std::vector<int>& order);

/// For every point of set 1, the index in set 2 of a point at the same place (within 1e-5 of the
/// widest extent of the data, at least 1e-17), found by a plane sweep along that widest axis; -1
/// where there is none. map gets N1 entries and nMatched the number of them that are not -1.
/// Several set-1 points may map to one set-2 point. A point with a coordinate that is not a
/// number matches nothing. Reports on the debug channel under "Algorithms::KA_identifyPoints"
/// at the level found at the first call: 0 summary, 1 also the map, 2 also the sweep.
///
/// The sweep is not a radius search. Set 2 is cut into clusters along the sweep axis, each
/// starting at the lowest coordinate c not yet in one and reaching c + tol; a set-1 point is
/// compared once, when the sweep reaches it, and only with the set-2 points within tol of that
/// cluster's start: a partner whose sweep coordinate lies beyond is never considered, even when
/// it is within tol. With tol = 1e-5, set 1 {(0,0,0), (1,0.1,0.1), (0.5+0.9e-5,0,0)} and set 2
/// {(0.5,0.5,0), (0.5+1.5e-5,0,0)}, the third set-1 point is 0.6e-5 from the second set-2 point
/// and still gets -1. docs/benchmarks.md links the measured share of such misses on noisy grids.
KIV_API void identifyPoints(int N1, double* coords1, int N2, double* coords2, int& nMatched,
                            std::vector<int>& map);

/// Pairs the n vertices of set 1 one to one with those of set 2 lying within 1.05 times the
/// largest tolerance: greedily, in ascending distance from the reference point, each vertex of
/// set 1 takes the nearest free vertex of set 2. True with map[i] the partner of vertex i when
/// every vertex found one; false with an empty map otherwise (any vertex with a coordinate that
/// is not a number fails the call); n < 1 gives false and leaves map as it was.
KIV_API bool matchVertices(int n, double* coords1, double* coords2, double* tolerances,
                           double* const reference, std::vector<int>& map);

/// Whether p lies in the triangle a, b, c of the x-y plane: true when the barycentric weights
/// u, v, w of a, b and c all lie in [lower, upper]. Weights are stored as they are computed and
/// the test stops at the first one out of range; a weight that is not a number is not out of
/// range. For a triangle whose corners lie on one line the caller's u and v are kept and only
/// w = (1 - u) - v is formed and tested, provided p lies on that line; otherwise false.
KIV_API bool isPointInTriangle(double* const p, double* const a, double* const b, double* const c,
                               double lower, double upper, double& u, double& v, double& w);

}  // namespace KIV::MeshAlgorithms

#endif
