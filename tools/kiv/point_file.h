#ifndef KIV_TOOLS_KIV_POINT_FILE_H
#define KIV_TOOLS_KIV_POINT_FILE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace KIV::Tool {

class Progress;

// Points as the library's algorithms take them: x, y, z of point i at 3i, 3i+1, 3i+2.
struct PointSet {
  std::string source;
  std::vector<double> coords;

  int count() const { return static_cast<int>(coords.size() / 3); }
};

// Reads a point file: either lines of three numbers "x y z", or a Wavefront OBJ file, of which
// the vertex lines "v x y z" count (further values on them, and every other statement, are
// passed over). Blank lines and comments from "#" on are skipped; a carriage return before the
// line feed is white space, and a UTF-8 byte-order mark at the start is passed over. The kind is
// fixed by the first statement: OBJ when it begins with a letter. Throws Failure
// "SOURCE:LINE: ..." at the first malformed line (bytes it echoes shown escaped and cut), and
// when the points are more than the algorithms can index. The progress, if given, follows the
// bytes parsed.
PointSet parsePoints(std::string_view text, const std::string& source,
                     Progress* progress = nullptr);

// The same for a file named on the command line ("-" for standard input), with the reading and
// the parsing shown as phases of the progress.
PointSet readPointFile(const std::string& name, Progress& progress);

// The x y z lines of n coordinates (a multiple of 3), written to read back to the same doubles.
std::string formatPoints(const double* coords, std::size_t n);

}  // namespace KIV::Tool

#endif
