/*
 * Turns mesh files into flat lists of doubles, three per vertex, and builds larger point sets from
 * them for benchmarks. The file extension picks a parser, and the parsers answer input they cannot
 * use with an empty list rather than an error. The lists of the models folder are read on first
 * use and then kept, so later calls share one copy. From that copy come the plain concatenation
 * and a normalised scene, itself kept and repeated until a requested vertex count is reached. The
 * damaged file takes a separate path and is read again at each call.
 */
#include "geometry/mesh_models.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace KIV::Bench {

namespace {

// A file that cannot be opened reads as an empty string, from which each parser gets no vertices.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<double> readObj(const std::string& text) {
  std::vector<double> coords;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The blank after v keeps out normals (vn) and texture coordinates (vt), which start with the
    // same letter.
    if (line.size() < 2 || line[0] != 'v' || (line[1] != ' ' && line[1] != '\t')) continue;
    std::istringstream fields(line.substr(2));
    double p[3];
    // Values after the third, such as a weight or colour, are ignored; a line with fewer than
    // three numbers adds nothing, so the list stays a multiple of three.
    if (fields >> p[0] >> p[1] >> p[2]) coords.insert(coords.end(), p, p + 3);
  }
  return coords;
}

std::vector<double> readStl(const std::string& text) {
  std::vector<double> coords;
  if (text.size() >= 84) {
    std::uint32_t triangles;
    std::memcpy(&triangles, text.data() + 80, 4);
    // Binary is recognised by its exact size, since the header text is free: two triangles need 84
    // + 100 = 184 bytes. Widening the count first keeps the product from wrapping at 32 bits where
    // size_t is 64 bits wide.
    if (text.size() == 84 + 50 * std::size_t{triangles}) {
      for (std::size_t t = 0; t < triangles; ++t) {
        for (int v = 0; v < 3; ++v) {
          for (int k = 0; k < 3; ++k) {
            float x;
            // Each 50-byte record opens with a 12-byte normal, which v + 1 steps over. The first
            // corner of triangle 1 is thus at 84 + 50 + 12 = 146.
            std::memcpy(&x, text.data() + 84 + 50 * t + 12 * (v + 1) + 4 * k, 4);
            coords.push_back(x);
          }
        }
      }
      return coords;
    }
  }
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    double p[3];
    // A failed number leaves the stream in a failed state, which also ends the loop; vertices read
    // before it are kept.
    if (word == "vertex" && in >> p[0] >> p[1] >> p[2]) coords.insert(coords.end(), p, p + 3);
  }
  return coords;
}

// Bytes a property takes in a binary file, under both the old and the sized type names; 0 for a
// name not listed.
std::size_t plySize(const std::string& type) {
  static const std::map<std::string, std::size_t> sizes = {
      {"char", 1},  {"uchar", 1},   {"int8", 1},   {"uint8", 1},  {"short", 2}, {"ushort", 2},
      {"int16", 2}, {"uint16", 2},  {"int", 4},    {"uint", 4},   {"int32", 4}, {"uint32", 4},
      {"float", 4}, {"float32", 4}, {"double", 8}, {"float64", 8}};
  const auto found = sizes.find(type);
  return found == sizes.end() ? 0 : found->second;
}

// Only files whose vertex element comes first and has no list property.
std::vector<double> readPly(const std::string& text, bool damaged) {
  std::vector<double> coords;
  const std::size_t end = text.find("end_header");
  if (text.rfind("ply", 0) != 0 || end == std::string::npos) return coords;
  std::istringstream header(text.substr(0, end));
  std::string line, format;
  std::size_t count = 0;
  bool inVertex = false, first = true;
  struct Property {
    std::string type, name;
  };
  std::vector<Property> properties;
  while (std::getline(header, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "format") {
      words >> format;
    } else if (word == "element") {
      std::string name;
      words >> name;
      // When another element comes first, no properties are collected, the axes stay unset and the
      // result is empty.
      inVertex = first && name == "vertex";
      if (inVertex) words >> count;
      first = false;
    } else if (word == "property" && inVertex) {
      Property property;
      words >> property.type >> property.name;
      // A list varies in length from vertex to vertex, so there would be no fixed stride to step
      // by.
      if (property.type == "list") return coords;
      properties.push_back(property);
    }
  }
  // Positions of x, y and z among the vertex properties: the order nx ny nz x y z gives 3, 4, 5.
  int axis[3] = {-1, -1, -1};
  for (std::size_t p = 0; p < properties.size(); ++p) {
    for (int k = 0; k < 3; ++k) {
      if (properties[p].name == std::string(1, char('x' + k))) axis[k] = static_cast<int>(p);
    }
  }
  if (axis[0] < 0 || axis[1] < 0 || axis[2] < 0) return coords;
  std::size_t at = text.find('\n', end) + 1;
  if (format == "ascii") {
    std::istringstream body(text.substr(at));
    for (std::size_t v = 0; v < count; ++v) {
      // Every property has to be read, wanted or not, to reach the next vertex; if the numbers run
      // out, the vertices so far are dropped as well.
      std::vector<double> values(properties.size());
      for (double& value : values) body >> value;
      if (!body) return {};
      for (int k = 0; k < 3; ++k) coords.push_back(values[axis[k]]);
    }
  } else if (format == "binary_little_endian") {
    std::size_t stride = 0;
    std::vector<std::size_t> offset;
    // Fields are packed without padding: three floats and a uchar lie at 0, 4, 8 and 12, with a
    // stride of 13.
    for (const Property& property : properties) {
      offset.push_back(stride);
      stride += plySize(property.type);
    }
    // A file shorter than its header says is damaged (pond.0.ply is, and its vertices turn to
    // noise part way): passed over, or its whole vertices read when damage is wanted.
    if (at + stride * count > text.size()) {
      if (!damaged || stride == 0) return {};
      // Rounds down to whole vertices: 100 bytes left at a stride of 12 give 8, and the last 4
      // bytes are unused.
      count = (text.size() - at) / stride;
    }
    for (std::size_t v = 0; v < count; ++v, at += stride) {
      for (int k = 0; k < 3; ++k) {
        const Property& property = properties[axis[k]];
        const char* field = text.data() + at + offset[axis[k]];
        if (property.type == "double" || property.type == "float64") {
          double x;
          // Copied rather than read through a pointer, because a packed field may lie at an
          // unaligned address.
          std::memcpy(&x, field, 8);
          coords.push_back(x);
        } else {
          float x;
          std::memcpy(&x, field, 4);
          coords.push_back(x);
        }
      }
    }
  }
  return coords;
}

// The STL, PLY and OBJ files of the models folder, sorted.
std::vector<std::string> modelFiles() {
  const char* overridden = std::getenv("KIV_MESH_MODELS");
  const std::filesystem::path root = overridden != nullptr ? overridden : KIV_ASSIMP_MODELS_DIR;
  std::vector<std::string> files;
  for (const char* folder : {"STL", "PLY", "OBJ"}) {
    std::error_code error;
    // With the error argument a missing folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(root / folder, error)) {
      files.push_back(entry.path().string());
    }
  }
  // Directory order is unspecified; sorting gives each model the same place in the merged and
  // tiled sets on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// Every model's vertices scaled into [0, 1]³, model m shifted by 1.25 m along x.
std::vector<double> scene() {
  std::vector<double> all;
  double shift = 0.0;
  for (const std::vector<double>& coords : models()) {
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (std::size_t i = 0; i < coords.size(); ++i) {
      lo[i % 3] = std::min(lo[i % 3], coords[i]);
      hi[i % 3] = std::max(hi[i % 3], coords[i]);
    }
    // One divisor for all three axes keeps the proportions: a 4 by 2 by 1 box becomes 1 by 0.5 by
    // 0.25. DBL_MIN keeps it above zero when all vertices coincide.
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], DBL_MIN});
    for (std::size_t i = 0; i < coords.size(); ++i) {
      all.push_back((coords[i] - lo[i % 3]) / extent + (i % 3 == 0 ? shift : 0.0));
    }
    shift += 1.25;
  }
  return all;
}

}  // namespace

std::vector<double> readVertices(const std::string& path, bool damaged) {
  const std::string text = contents(path);
  const std::string extension = lower(std::filesystem::path(path).extension().string());
  if (extension == ".obj") return readObj(text);
  if (extension == ".stl") return readStl(text);
  if (extension == ".ply") return readPly(text, damaged);
  return {};
}

const std::vector<std::vector<double>>& models() {
  static const std::vector<std::vector<double>> all = [] {
    std::vector<std::vector<double>> read;
    for (const std::string& file : modelFiles()) {
      std::vector<double> coords = readVertices(file);
      // Three coordinates for each of 64 vertices, so 192 numbers. Files that gave an empty list
      // are dropped here too.
      if (coords.size() >= 3 * 64)
        read.push_back(std::move(coords));  // tiny test files add nothing
    }
    return read;
  }();
  return all;
}

std::vector<double> mergedModels() {
  std::vector<double> all;
  for (const std::vector<double>& coords : models())
    all.insert(all.end(), coords.begin(), coords.end());
  return all;
}

std::vector<double> damagedModel() {
  for (const std::string& file : modelFiles()) {
    if (std::filesystem::path(file).filename() == "pond.0.ply") return readVertices(file, true);
  }
  return {};
}

// Tiles on a cubic lattice, each copy one scene width further; the last copy is cut short.
std::vector<double> tiledModels(std::size_t n) {
  static const std::vector<double> models = scene();
  if (models.empty()) return {};
  double width[3] = {0, 0, 0};
  // Starting from zero is enough, as the scene's lowest coordinate on each axis is 0.
  for (std::size_t i = 0; i < models.size(); ++i) width[i % 3] = std::max(width[i % 3], models[i]);
  const std::size_t perScene = models.size() / 3;
  // Rounded up: 1000 vertices from a scene of 300 take 4 copies, and the cube root of 4 rounds up
  // to a side of 2.
  const std::size_t copies = (n + perScene - 1) / perScene;
  const auto side = static_cast<std::size_t>(std::ceil(std::cbrt(double(copies))));
  std::vector<double> coords;
  coords.reserve(3 * n);
  for (std::size_t c = 0; coords.size() < 3 * n; ++c) {
    // Counts through x, then y, then z: with a side of 2, copy 3 stands at (1, 1, 0). For n = 0
    // the loop is not entered, so a side of 0 never divides.
    const std::size_t tile[3] = {c % side, c / side % side, c / side / side};
    for (std::size_t i = 0; i < models.size() && coords.size() < 3 * n; ++i) {
      // A step of 1.25 widths leaves a quarter of the scene's width free between neighbouring
      // copies.
      coords.push_back(models[i] + 1.25 * width[i % 3] * double(tile[i % 3]));
    }
  }
  return coords;
}

}  // namespace KIV::Bench
