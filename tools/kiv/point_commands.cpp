/*
 * Defines the subcommands that compare or sort point sets: identify, match and order. Registration
 * and work are separate steps: a ...Command function declares the options and returns a Command
 * whose lambda runs the work later, once parsing has filled the options. The work then reads its
 * point files, runs one library algorithm through libraryCall, and prints either one index per
 * line or, for the two pair commands with --summary, the counts. One Progress object per run is
 * handed through reading, computing and index writing.
 */
#include "commands.h"

#include "numbers.h"
#include "output.h"
#include "platform/platform.h"
#include "point_file.h"
#include "progress.h"

#include <kiv/diagnostics.h>
#include <kiv/mesh_algorithms.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

namespace KIV::Tool {

namespace {

// Shared by identify and match. Only match registers tolerance and reference, so in identify these
// keep their defaults and are not read; reference stays text until match parses it.
struct PairOptions {
  std::string set1;
  std::string set2;
  bool summary = false;
  double tolerance = 0;
  std::string reference = "0,0,0";
};

// The option check limits axis to "x", "y" or "z", which order() relies on when it takes the first
// character.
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
  // Checked before either file is read, since the first read of standard input would leave nothing
  // for the second.
  checkOneStandardInput(options);
  PointSet set1 = readPointFile(options.set1, progress);
  PointSet set2 = readPointFile(options.set2, progress);
  return {std::move(set1), std::move(set2)};
}

// Runs a call of the library with its phase shown, unless the library's own report goes to a
// terminal at the same time, where the two would garble each other's lines.
template <class Work>
void libraryCall(Progress& progress, std::string what, Work&& work) {
  if (DebugManager::getInstance().isActive(DebugManager::DebugAction) &&
      Platform::isTerminal(stdout)) {
    work();
  } else {
    progress.during(std::move(what), std::forward<Work>(work));
  }
}

// Written in pieces of this many lines, so that the writing shows its progress.
constexpr std::size_t kLinesPerWrite = 1 << 16;

void writeIndices(const std::vector<int>& indices, Progress& progress) {
  progress.phase("writing", indices.size());
  std::string text;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // The cast picks the overload: a plain int converts equally well to double and long long, and
    // the call would be ambiguous.
    appendNumber(text, static_cast<long long>(indices[i]));
    text += '\n';
    // The second condition writes the shorter last piece: 150000 indices go out as 65536, 65536
    // and 18928 lines. An empty list writes nothing.
    if ((i + 1) % kLinesPerWrite == 0 || i + 1 == indices.size()) {
      progress.advance(i + 1);
      writeText(text);
      text.clear();
    }
  }
}

std::string pointCounts(const PointSet& set1, const PointSet& set2) {
  return set1.source + ": " + std::to_string(set1.count()) + " points\n" + set2.source + ": " +
         std::to_string(set2.count()) + " points\n";
}

std::string number(double value) {
  std::string text;
  appendNumber(text, value);
  return text;
}

// The tolerance identifyPoints works with on these sets, as its header describes it: 1e-5 of the
// widest extent of set 1's bounding box (the box widened by set 2 when set 1's has no size), at
// least 1e-17. Told to the user, who cannot see it otherwise.
std::string toleranceLine(const PointSet& set1, const PointSet& set2) {
  // The box starts inside out, so the first coordinate seen on an axis sets both its low and its
  // high.
  double low[3]{DBL_MAX, DBL_MAX, DBL_MAX};
  double high[3]{-DBL_MAX, -DBL_MAX, -DBL_MAX};
  const auto widen = [&](const PointSet& set) {
    // coords is a flat run of x, y, z, so i % 3 is the axis: entry 4 is the y of point 1.
    for (std::size_t i = 0; i < set.coords.size(); ++i) {
      low[i % 3] = std::fmin(low[i % 3], set.coords[i]);
      high[i % 3] = std::fmax(high[i % 3], set.coords[i]);
    }
  };
  widen(set1);
  // The three extents are summed, so the box counts as having no size only when it is flat along
  // every axis. An empty set 1 qualifies too, as its differences are negative.
  const bool degenerate = (high[0] - low[0]) + (high[1] - low[1]) + (high[2] - low[2]) < 1e-30;
  if (degenerate) widen(set2);
  int axis = 0;
  for (int k = 1; k < 3; ++k) {
    // The strict comparison keeps the earlier axis on a tie: extents 2, 2, 1 report x.
    if (high[k] - low[k] > high[axis] - low[axis]) axis = k;
  }
  const double extent = high[axis] - low[axis];
  // An extent of 250 gives about 0.0025; one of 1e-13 would give 1e-18 and is raised to 1e-17.
  const double tolerance = std::fmax(1e-5 * extent, 1e-17);
  return "tolerance: " + number(tolerance) + " (1e-5 of the extent " + number(extent) + " along " +
         "xyz"[axis] + " of " + (degenerate ? "both sets" : set1.source) + ", at least 1e-17)\n";
}

int identify(const PairOptions& options) {
  Progress progress("kiv identify");
  auto sets = readPair(options, progress);
  // Named references, because the lambda below could not capture structured bindings in C++17.
  PointSet& set1 = sets.first;
  PointSet& set2 = sets.second;
  int matched = 0;
  std::vector<int> map;
  libraryCall(progress,
              "sweeping " + std::to_string(set1.count()) + " and " + std::to_string(set2.count()) +
                  " points",
              [&] {
                MeshAlgorithms::identifyPoints(set1.count(), set1.coords.data(), set2.count(),
                                               set2.coords.data(), matched, map);
              });
  if (options.summary) {
    writeText(pointCounts(set1, set2) + "identified: " + std::to_string(matched) + "\n" +
              toleranceLine(set1, set2));
  } else {
    writeIndices(map, progress);
  }
  // Points without a partner do not change the exit code: they show as -1 in the map or as a lower
  // count in the summary.
  return kExitSuccess;
}

int match(const PairOptions& options) {
  // NaN would pass the test for a negative value, so isfinite is needed as well; 0 is accepted.
  // Both options are checked before the files are read, so a mistyped one is reported without that
  // wait.
  if (!std::isfinite(options.tolerance) || options.tolerance < 0) {
    throw UsageError("--tolerance: '" + number(options.tolerance) +
                     "' is not a finite distance of 0 or more");
  }
  const std::vector<double> reference = parseNumberList(options.reference, "--reference", {3});
  Progress progress("kiv match");
  auto sets = readPair(options, progress);
  PointSet& set1 = sets.first;
  PointSet& set2 = sets.second;
  // matchVertices takes a single count for both coordinate arrays, so the sizes must agree before
  // the call.
  if (set1.count() != set2.count()) {
    throw Failure("matching pairs sets of equal size: " + set1.source + " has " +
                  std::to_string(set1.count()) + " points, " + set2.source + " has " +
                  std::to_string(set2.count()));
  }
  // The library takes one tolerance per point; the single option value is repeated for all of
  // them.
  std::vector<double> tolerances(static_cast<std::size_t>(set1.count()), options.tolerance);
  std::vector<double> point(reference);
  std::vector<int> map;
  bool paired = false;
  libraryCall(progress, "pairing " + std::to_string(set1.count()) + " points", [&] {
    paired = MeshAlgorithms::matchVertices(set1.count(), set1.coords.data(), set2.coords.data(),
                                           tolerances.data(), point.data(), map);
  });
  // Without a full pairing no part of the map is printed; the message and the exit code are the
  // whole result.
  if (!paired) {
    writeMessage("the points cannot all be paired one to one within the tolerance");
    return kExitNotFound;
  }
  if (options.summary) {
    writeText(pointCounts(set1, set2) + "paired: " + std::to_string(set1.count()) + "\n");
  } else {
    writeIndices(map, progress);
  }
  return kExitSuccess;
}

int order(const OrderOptions& options) {
  Progress progress("kiv order");
  PointSet set = readPointFile(options.file, progress);
  std::vector<int> permutation;
  // Gives 0, 1 or 2 for x, y or z.
  const int axis = options.axis[0] - 'x';
  libraryCall(progress, "sorting " + std::to_string(set.count()) + " points", [&] {
    MeshAlgorithms::orderVertices(static_cast<std::size_t>(set.count()), set.coords.data(), axis,
                                  permutation);
  });
  // Line k names the point that comes k-th in the sorted order, not the rank of point k: x values
  // 3, 1, 2 print 1, 2, 0.
  writeIndices(permutation, progress);
  return kExitSuccess;
}

const char* kPointFileHelp =
    "Point files hold lines \"x y z\", or are Wavefront OBJ files whose \"v x y z\" lines count; "
    "\"-\" reads standard input. Indices count from 0.";

// States the same limits as toleranceLine computes, so the two have to change together.
const char* kIdentifyHelp =
    "Two points are at the same place when their distance is below the tolerance: 1e-5 of the\n"
    "widest extent of SET1's bounding box (of both sets' box when all SET1 points coincide), at\n"
    "least 1e-17; --summary prints it for the data given. Of several SET2 points the nearest\n"
    "wins; several SET1 points may map to one SET2 point. The search is the library's plane\n"
    "sweep, which can miss a partner near the tolerance: identifyPoints in kiv/mesh_algorithms.h\n"
    "gives its contract.";

// The parser keeps references to the fields of options and fills them during parsing, so the
// caller must keep the struct alive and in place until then.
CLI::App* addPairCommand(CLI::App& tool, const char* name, const char* description,
                         PairOptions& options) {
  CLI::App* app = tool.add_subcommand(name, description);
  app->add_option("SET1", options.set1, "First point file")->required();
  app->add_option("SET2", options.set2, "Second point file")->required();
  app->add_flag("--summary", options.summary, "Print the counts instead of the map");
  return app;
}

Command identifyCommand(CLI::App& tool) {
  // Held by shared_ptr because this function returns before parsing: the lambda's copy keeps the
  // struct alive for the parser to fill and for identify() to read.
  auto options = std::make_shared<PairOptions>();
  CLI::App* app = addPairCommand(
      tool, "identify",
      "For each point of SET1, print the index of the SET2 point at the same place (-1 for none)",
      *options);
  app->footer(std::string(kIdentifyHelp) + "\n" + kPointFileHelp);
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
  // Required, so the default of 0 in PairOptions does not pass silently for a chosen tolerance.
  app->add_option("--tolerance", options->tolerance, "Search radius (widened by 5%)")->required();
  app->add_option("--reference", options->reference,
                  "Reference point X,Y,Z of the distance ordering")
      ->capture_default_str();
  app->footer(kPointFileHelp);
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
  app->footer(kPointFileHelp);
  return {app, [options] {
            return order(*options);
          }};
}

}  // namespace

std::vector<Command> addPointCommands(CLI::App& tool) {
  // A braced list is evaluated from left to right, so the subcommands are registered in this
  // order.
  return {identifyCommand(tool), matchCommand(tool), orderCommand(tool)};
}

}  // namespace KIV::Tool
