#ifndef KIV_BENCH_GEOMETRY_MESH_MODELS_H
#define KIV_BENCH_GEOMETRY_MESH_MODELS_H

#include <cstddef>
#include <string>
#include <vector>

namespace KIV::Bench {

// The vertex list (x, y, z per vertex, in file order) of an STL (ASCII or binary), PLY (ASCII
// or binary little-endian, x y z among the vertex properties) or OBJ file; empty when the file
// is none of these or cannot be read. A binary PLY file shorter than its header says is damaged:
// empty, unless damaged is set, which reads the whole vertices it holds.
std::vector<double> readVertices(const std::string& path, bool damaged = false);

// The vertex lists, as the files give them, of every STL, PLY and OBJ file with at least 64
// vertices under the models folder of Debian's assimp-testmodels (KIV_MESH_MODELS in the
// environment overrides it), read once.
const std::vector<std::vector<double>>& models();

// Those models in one set, each where its file puts it: sizes from 0.1 to thousands of units.
std::vector<double> mergedModels();

// The damaged pond.0.ply as it reads: noise part way, some coordinates not finite, extents near
// the largest float. Empty when the file is not there.
std::vector<double> damagedModel();

// Those models each scaled into a unit cube and set beside the others, then the whole scene tiled
// by translated copies to n vertices.
// Empty when no model was found.
std::vector<double> tiledModels(std::size_t n);

}  // namespace KIV::Bench

#endif
