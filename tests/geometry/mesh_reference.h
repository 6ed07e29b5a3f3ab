#ifndef KIV_TESTS_GEOMETRY_MESH_REFERENCE_H
#define KIV_TESTS_GEOMETRY_MESH_REFERENCE_H

// Plain implementations of the point-set algorithms, written step by step without any of the
// library's shortcuts, to compare the library against on data without NaNs.

#include <vector>

namespace KIV::Test {

// Ascending by the chosen coordinate, equal keys in index order.
std::vector<int> referenceOrder(int n, const double* coords, int axis);

// The plane sweep, every set-1 point scanning the whole window in order.
std::vector<int> referenceIdentify(int n1, const double* coords1, int n2, const double* coords2,
                                   int& matched);

// The greedy matching with the C library's qsort on the distance records, equal distances in
// index order.
bool referenceMatch(int n, const double* coords1, const double* coords2, const double* tolerances,
                    const double* reference, std::vector<int>& map);

}  // namespace KIV::Test

#endif
