#include "commands.h"

#include "numbers.h"
#include "output.h"
#include "point_file.h"
#include "progress.h"

#include <kiv/mesh_algorithms.h>

#include <cstdio>
#include <memory>

namespace KIV::Tool {

namespace {

// Sets of this many points take about a second or more to read and process.
constexpr std::size_t largePointCount = 2'000'000;

struct PairOptions {
  std::string set1;
  std::string set2;
  bool summary = false;
  double tolerance = 0;
  std::string reference = "0,0,0";
};

struct OrderOptions {
  std::string file;
  std::string axis;
};

// Standard input holds one stream only.
void checkOneStandardInput(const PairOptions& options) {
  if (options.set1 == "-" && options.set2 == "-")
    throw UsageError("only one of SET1 and SET2 can be standard input");
}

std::pair<PointSet, PointSet> readPair(const PairOptions& options, Progress& progress) {
  checkOneStandardInput(options);
  progress.step("reading " + options.set1, false);
  PointSet set1 = readPointFile(options.set1);
  progress.step("reading " + options.set2, false);
  PointSet set2 = readPointFile(options.set2);
  progress.step("working on " + std::to_string(set1.count() + set2.count()) + " points",
                set1.coords.size() + set2.coords.size() >= 3 * largePointCount);
  return {std::move(set1), std::move(set2)};
}

void writeIndices(const std::vector<int>& indices) {
  std::string text;
  text.reserve(indices.size() * 8);
  for (int index : indices) {
    appendNumber(text, static_cast<long long>(index));
    text += '\n';
  }
  writeText(text);
}

void writeSummary(const PointSet& set1, const PointSet& set2, int paired, const char* what) {
  std::printf("%s: %d points\n%s: %d points\n%s: %d\n", set1.source.c_str(), set1.count(),
              set2.source.c_str(), set2.count(), what, paired);
}

int identify(const PairOptions& options) {
  Progress progress("kiv identify");
  auto [set1, set2] = readPair(options, progress);
  int matched = 0;
  std::vector<int> map;
  MeshAlgorithms::identifyPoints(set1.count(), set1.coords.data(), set2.count(), set2.coords.data(),
                                 matched, map);
  if (options.summary) {
    writeSummary(set1, set2, matched, "identified");
  } else {
    writeIndices(map);
  }
  return ExitSuccess;
}

int match(const PairOptions& options) {
  const std::vector<double> reference = parseNumberList(options.reference, "--reference", {3});
  Progress progress("kiv match");
  auto [set1, set2] = readPair(options, progress);
  if (set1.count() != set2.count()) {
    throw Failure("matching pairs sets of equal size: " + set1.source + " has " +
                  std::to_string(set1.count()) + " points, " + set2.source + " has " +
                  std::to_string(set2.count()));
  }
  std::vector<double> tolerances(static_cast<std::size_t>(set1.count()), options.tolerance);
  std::vector<double> point(reference);
  std::vector<int> map;
  const bool paired = MeshAlgorithms::matchVertices(
      set1.count(), set1.coords.data(), set2.coords.data(), tolerances.data(), point.data(), map);
  if (!paired) {
    std::fprintf(stderr,
                 "kiv match: the points cannot all be paired one to one within the tolerance\n");
    return ExitNotFound;
  }
  if (options.summary) {
    writeSummary(set1, set2, set1.count(), "paired");
  } else {
    writeIndices(map);
  }
  return ExitSuccess;
}

int order(const OrderOptions& options) {
  PointSet set = readPointFile(options.file);
  std::vector<int> permutation;
  const int axis = options.axis[0] - 'x';
  MeshAlgorithms::orderVertices(static_cast<std::size_t>(set.count()), set.coords.data(), axis,
                                permutation);
  writeIndices(permutation);
  return ExitSuccess;
}

const char* pointFileHelp =
    "Point files hold lines \"x y z\", or are Wavefront OBJ files whose \"v x y z\" lines count; "
    "\"-\" reads standard input.";

CLI::App* addPairCommand(CLI::App& tool, const char* name, const char* description,
                         PairOptions& options) {
  CLI::App* app = tool.add_subcommand(name, description);
  app->add_option("SET1", options.set1, "First point file")->required();
  app->add_option("SET2", options.set2, "Second point file")->required();
  app->add_flag("--summary", options.summary, "Print the counts instead of the map");
  app->footer(pointFileHelp);
  return app;
}

Command identifyCommand(CLI::App& tool) {
  auto options = std::make_shared<PairOptions>();
  CLI::App* app = addPairCommand(
      tool, "identify",
      "For each point of SET1, print the index of the SET2 point at the same place (-1 for none)",
      *options);
  return {app, [options] {
            return identify(*options);
          }};
}

Command matchCommand(CLI::App& tool) {
  auto options = std::make_shared<PairOptions>();
  CLI::App* app =
      addPairCommand(tool, "match",
                     "Pair the points of two equally large sets one to one within a tolerance; "
                     "print the SET2 index for each SET1 point (exit 1 when they cannot be paired)",
                     *options);
  app->add_option("--tolerance", options->tolerance, "Search radius (widened by 5%)")->required();
  app->add_option("--reference", options->reference,
                  "Reference point X,Y,Z of the distance ordering")
      ->capture_default_str();
  return {app, [options] {
            return match(*options);
          }};
}

Command orderCommand(CLI::App& tool) {
  auto options = std::make_shared<OrderOptions>();
  CLI::App* app =
      tool.add_subcommand("order", "Print the point indices in ascending order of one coordinate");
  app->add_option("FILE", options->file, "Point file")->required();
  app->add_option("--axis", options->axis, "Coordinate to sort by")
      ->required()
      ->check(CLI::IsMember({"x", "y", "z"}));
  app->footer(pointFileHelp);
  return {app, [options] {
            return order(*options);
          }};
}

}  // namespace

std::vector<Command> addPointCommands(CLI::App& tool) {
  return {identifyCommand(tool), matchCommand(tool), orderCommand(tool)};
}

}  // namespace KIV::Tool
