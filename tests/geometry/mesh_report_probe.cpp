// Child program of the report tests: runs the point-set calls named by its arguments in one
// process, whose environment decides the reports, and prints each result after the call.
//
//   order AXIS       the points (0,0,5), (0,0,1), (0,0,3) along AXIS
//   order-empty      no points
//   identify-pair    set 1 (0,0,0), (1,0,0) against set 2 (1,0,0), (0,0,0)
//   identify-empty1  no set-1 points against (1,2,3), (4,6,3)
//   identify-box X Y Z  set 1 (0,0,0), (X,Y,Z) against set 2 (0,0,0)
//   setDebug S L     the run-time debug level of scope S
#include <kiv/diagnostics.h>
#include <kiv/mesh_algorithms.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

using namespace KIV::MeshAlgorithms;

namespace {

void print(const char* what, const std::vector<int>& indices) {
  std::cout << what << ":";
  for (int index : indices) std::cout << " " << index;
  std::cout << std::endl;
}

void identify(std::vector<double> one, std::vector<double> two) {
  int matched = -1;
  std::vector<int> map;
  identifyPoints(static_cast<int>(one.size() / 3), one.data(), static_cast<int>(two.size() / 3),
                 two.data(), matched, map);
  std::cout << "matched " << matched << std::endl;
  print("map", map);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* command = argv[i];
    if (std::strcmp(command, "order") == 0 && i + 1 < argc) {
      std::vector<double> coords{0, 0, 5, 0, 0, 1, 0, 0, 3};
      std::vector<int> order;
      orderVertices(3, coords.data(), std::atoi(argv[++i]), order);
      print("order", order);
    } else if (std::strcmp(command, "order-empty") == 0) {
      std::vector<int> order{1, 2};
      orderVertices(0, nullptr, 0, order);
      print("order", order);
    } else if (std::strcmp(command, "identify-pair") == 0) {
      identify({0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0});
    } else if (std::strcmp(command, "identify-empty1") == 0) {
      identify({}, {1, 2, 3, 4, 6, 3});
    } else if (std::strcmp(command, "identify-box") == 0 && i + 3 < argc) {
      const double x = std::atof(argv[i + 1]), y = std::atof(argv[i + 2]),
                   z = std::atof(argv[i + 3]);
      i += 3;
      identify({0, 0, 0, x, y, z}, {0, 0, 0});
    } else if (std::strcmp(command, "setDebug") == 0 && i + 2 < argc) {
      const char* scope = argv[++i];
      KIV::Core::Debug::debugLevel(scope, std::atoi(argv[++i]));
    } else {
      std::cout << "unknown command " << command << std::endl;
      return 2;
    }
  }
  return 0;
}
