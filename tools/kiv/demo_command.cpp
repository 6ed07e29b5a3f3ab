// `kiv demo`: a short tour of the library's main jobs on data built into the tool.
#include "commands.h"

#include <kiv/affine_transform.h>
#include <kiv/diagnostics.h>
#include <kiv/mesh_algorithms.h>
#include <kiv/search_algorithms.h>
#include <kiv/timing.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace KIV::Tool {

namespace {

// The nodes of a structured nx by ny grid in the plane z = 0, spacing 1, starting at x0.
std::vector<double> gridNodes(int x0, int nx, int ny) {
  // Nodes go row by row with x fastest, three doubles each, so node (i, j) has index j * nx + i:
  // the point (3, 1, 0) is node 1 * 4 + 3 = 7 in A and node 3 in B.
  std::vector<double> coords;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) coords.insert(coords.end(), {double(x0 + i), double(j), 0.0});
  }
  return coords;
}

void mergeMeshes() {
  std::printf(
      "1. Two structured meshes side by side: A has 4 x 3 nodes on x = 0..3, B has 3 x 3 nodes on "
      "x = 3..5.\n"
      "   They share the interface x = 3. identifyPoints finds, for each node of B, the node of A "
      "at the\n"
      "   same place; its report on the debug channel, at level 0, follows.\n\n");
  std::vector<double> a = gridNodes(0, 4, 3);
  std::vector<double> b = gridNodes(3, 3, 3);
  // The function takes its level at its first call, which is this one.
  Core::Debug::debugLevel("Algorithms::KA_identifyPoints", 0);
  int matched = 0;
  std::vector<int> map;
  // B goes first, so map is indexed by B's nodes and holds A's. The counts are of nodes, hence the
  // division by 3.
  MeshAlgorithms::identifyPoints(static_cast<int>(b.size() / 3), b.data(),
                                 static_cast<int>(a.size() / 3), a.data(), matched, map);
  std::printf("\n   Nodes of B found in A:");
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (map[i] >= 0) std::printf(" B%zu = A%d", i, map[i]);
  }
  // A shared node is in both counts, so the matches come off once: with the three nodes on x = 3
  // matched, 12 + 9 - 3 = 18.
  std::printf("\n   The merged mesh has %zu + %zu - %d = %zu nodes.\n\n", a.size() / 3,
              b.size() / 3, matched,
              a.size() / 3 + b.size() / 3 - static_cast<std::size_t>(matched));
}

void transformPoint() {
  std::printf(
      "2. An affine transform: a quarter turn about the z axis, then a move by (10, 0, 0).\n"
      "   Its linear part:\n");
  const double axis[3]{0, 0, 1};
  const double move[3]{10, 0, 0};
  AffineTransform* transform = AffineTransform::createRotation(axis, 3.14159265358979323846 / 2);
  transform->translate(move);
  // Written through std::cout between printf calls: the order holds as long as iostreams stay
  // synchronized with stdio.
  std::cout << *transform;
  double point[3]{5, 2, 0};
  // A counterclockwise quarter turn takes (5, 2, 0) to (-2, 5, 0), and the move then gives (8, 5,
  // 0). The result replaces the input in point.
  transform->apply(point, true);
  std::printf("   It takes the corner (5, 2, 0) of mesh B to (%.6g, %.6g, %.6g).\n\n", point[0],
              point[1], point[2]);
  AffineTransform::destroy(transform);
}

void findAcrossChunks() {
  const char* chunks[]{"a stream of text whose pattern is split: inter", "face nodes are",
                       " merged"};
  std::printf("3. A search over a stream that arrives in pieces: \"%s\" + \"%s\" + \"%s\".\n",
              chunks[0], chunks[1], chunks[2]);
  SearchAlgorithms::IncrementalScanner scanner(std::string("interface"));
  std::size_t position = 0;
  int piece = 0;
  // A hit ends the loop before ++piece, so piece is the index of the chunk that completed the
  // word: 1 here, printed as 2. The word itself begins at byte 41, in chunk 0.
  while (piece < 3 &&
         !scanner.search(chunks[piece], std::char_traits<char>::length(chunks[piece]), position))
    ++piece;
  std::printf(
      "   \"interface\" starts at byte %zu of the stream, found with piece %d though it began in "
      "piece 1.\n\n",
      position, piece + 1);
}

int demo() {
  Stopwatch stopwatch;
  stopwatch.start();
  Timer::getInstance().start("kiv demo");
  mergeMeshes();
  transformPoint();
  findAcrossChunks();
  std::printf(
      "4. A timer around the tour reports on the time channel (when ZEP_KIV_TIME is 0 or more):\n");
  // Pushes out the heading before the timer stops, so that a report which bypasses stdout's buffer
  // cannot appear ahead of it.
  std::fflush(stdout);
  Timer::getInstance().stop("kiv demo");
  stopwatch.stop();
  double cpu = 0;
  double wall = 0;
  stopwatch.getTotalTime(cpu, wall);
  std::printf("   and a stopwatch measured %.3f s of processor time for it.\n", cpu);
  return kExitSuccess;
}

}  // namespace

// The tour runs when the returned callable is invoked, not here; it takes no options, so the
// lambda captures nothing.
std::vector<Command> addDemoCommand(CLI::App& tool) {
  CLI::App* app = tool.add_subcommand(
      "demo", "A short tour: merge two meshes, transform a point, search a stream, time it");
  return {{app, [] {
             return demo();
           }}};
}

}  // namespace KIV::Tool
