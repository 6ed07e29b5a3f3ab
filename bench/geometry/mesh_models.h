#ifndef KIV_BENCH_GEOMETRY_MESH_MODELS_H
#define KIV_BENCH_GEOMETRY_MESH_MODELS_H

#include <cstddef>
#include <string>
#include <vector>

namespace KIV::Bench {

// The vertex list (x, y, z per vertex, in file order) of an STL (ASCII or binary), PLY (ASCII
// or binary little-endian, x y z among the vertex properties) or OBJ file; empty when the file
// is none of these or cannot be read.
std::vector<double> readVertices(const std::string& path);

// The vertex lists of every STL, PLY and OBJ file under the models folder of Debian's
// assimp-testmodels (KIV_MESH_MODELS in the environment overrides it), each scaled into a unit
// cube and set beside the others, then the whole scene tiled by translated copies to n vertices.
// Empty when no model was found.
std::vector<double> tiledModels(std::size_t n);

}  // namespace KIV::Bench

#endif
