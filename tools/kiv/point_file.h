#ifndef KIV_TOOLS_KIV_POINT_FILE_H
#define KIV_TOOLS_KIV_POINT_FILE_H

#include <string>
#include <string_view>
#include <vector>

namespace KIV::Tool {

// Points as the library's algorithms take them: x, y, z of point i at 3i, 3i+1, 3i+2.
struct PointSet {
  std::string source;
  std::vector<double> coords;

  int count() const { return static_cast<int>(coords.size() / 3); }
};

// Reads a point file: either lines of three numbers "x y z", or a Wavefront OBJ file, of which
// the vertex lines "v x y z" count (further values on them, and every other statement, are
// passed over). Blank lines and comments from "#" on are skipped; a carriage return before the
// line feed is white space. The kind is fixed by the first statement: OBJ when it begins with a
// letter. Throws Failure "SOURCE:LINE: ..." at the first malformed line, and when the points are
// more than the algorithms can index.
PointSet parsePoints(std::string_view text, const std::string& source);

// The same for a file named on the command line ("-" for standard input).
PointSet readPointFile(const std::string& name);

// Writes x y z lines that read back to the same doubles.
std::string formatPoints(const std::vector<double>& coords);

}  // namespace KIV::Tool

#endif
