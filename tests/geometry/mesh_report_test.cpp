// The reports of orderVertices and identifyPoints, text for text, at the debug levels that
// select them. Both functions take their setting at their first call, so each level runs in a
// process of its own.
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KIV::Test;

namespace {

ChildResult runProbe(const char* debugLevel, const std::vector<std::string>& commands) {
  ChildOptions options;
  if (debugLevel != nullptr) options.environment = {{"ZEP_KIV_DEBUG", debugLevel}};
  ChildResult result = runChild(siblingProgram("kiv_mesh_report_probe"), commands, options);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result;
}

std::string field(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

std::string row(const char* index, const char* x, const char* y, const char* z) {
  return field(index, 8) + ": " + field(x, 16) + field(y, 16) + field(z, 16) + "\n";
}

std::string orderReport(const char* axis, const std::string& rows) {
  return "Algorithms::KA_orderVertices - Order a set of points with respect to a chosen "
         "coordinate direction.\n"
         "\nOrdered points (axis " +
         std::string(axis) + "):\n------------------------\n" + rows + "\n";
}

const std::string kThreeAlongZ =
    orderReport("9", row("1", "0", "0", "1") + row("2", "0", "0", "3") + row("0", "0", "0", "5"));
const std::string kNoPoints = orderReport("0", "");

const std::string kIdentifyBanner =
    "KA_identifyPoints - Identify two sets of points by comparing their geometric locations.\n";

// identifyPoints on set 1 (0,0,0), (1,0,0) and set 2 (1,0,0), (0,0,0), in pieces by level.
const std::string kPairBox =
    "Bounding box:\n"
    "  X: [0, 1]   1\n"
    "  Y: [0, 0]   0\n"
    "  Z: [0, 0]   0\n"
    "Sorted ranges:\n"
    "  0 1\n"
    "  1 0\n"
    "  2 0\n";
const std::string kPairOrders =
    orderReport("0", row("0", "0", "0", "0") + row("1", "1", "0", "0")) +
    orderReport("0", row("1", "0", "0", "0") + row("0", "1", "0", "0"));
const std::string kPairSweep =
    "Sweep plane = [-1e-05, 1e-05]\n"
    "  Set 1     = [0, 0] 1\n"
    "  Set 2     = [0, 0] 1\n"
    "Sweep plane = [0.99999, 1.00001]\n"
    "  Set 1     = [1, 1] 1\n"
    "  Set 2     = [1, 1] 1\n";
const std::string kPairSummary =
    "Number of points (set 1) = 2\n"
    "Number of points (set 2) = 2\n"
    "Number of matched points = 2\n";
const std::string kPairMap = "0 -> 1\n1 -> 0\n";
const std::string kPairResult = "matched 2\nmap: 1 0\n";

std::string pairReport(int level) {
  if (level < 0) return kPairResult;
  return kIdentifyBanner + kPairBox + kPairOrders + (level == 2 ? kPairSweep : "") + kPairSummary +
         (level >= 1 ? kPairMap : "") + kPairResult;
}

}  // namespace

// Each run changes the run-time level of every scope after the first calls: the reports stay
// as the first call found them.
TEST(MeshReports, TextAtEachDebugLevel) {
  const std::vector<std::string> commands{"order",    "9", "order-empty", "identify-pair",
                                          "setDebug", "",  "-1",          "identify-pair"};
  for (int level : {-1, 0, 1, 2, 3}) {
    const ChildResult result = runProbe(std::to_string(level).c_str(), commands);
    const bool ordersReport = level >= 0;
    const std::string expected = (ordersReport ? kThreeAlongZ : "") + "order: 1 2 0\n" +
                                 (ordersReport ? kNoPoints : "") + "order:\n" + pairReport(level) +
                                 pairReport(level);
    EXPECT_EQ(result.output, expected) << "level " << level;
  }
}

// The debug channel answers on for every scope at -7, but identifyPoints reports only from 0.
TEST(MeshReports, NegativeLevelOtherThanOffReportsTheOrderingOnly) {
  const ChildResult result = runProbe("-7", {"identify-pair"});
  EXPECT_EQ(result.output, kPairOrders + kPairResult);
}

// Off at the first call stays off: orderVertices never reports, here not even inside the
// identifyPoints call that first runs after the level was raised and so reports at level 3.
TEST(MeshReports, OffAtTheFirstCallStaysOff) {
  const ChildResult result =
      runProbe(nullptr, {"order", "9", "setDebug", "", "3", "order", "9", "identify-pair"});
  EXPECT_EQ(result.output, "order: 1 2 0\norder: 1 2 0\n" + kIdentifyBanner + kPairBox +
                               kPairSummary + kPairMap + kPairResult);
}

TEST(MeshReports, BoxAndRankingOfOtherSets) {
  const ChildResult result = runProbe(
      "1", {"identify-empty1", "identify-box", "1", "3", "3", "identify-box", "2", "2", "1"});
  // No set-1 points: the box is set 2's and there is no map listing.
  const std::string empty1 = kIdentifyBanner +
                             "Bounding box:\n"
                             "  X: [1, 4]   3\n"
                             "  Y: [2, 6]   4\n"
                             "  Z: [3, 3]   0\n"
                             "Sorted ranges:\n"
                             "  1 4\n"
                             "  0 3\n"
                             "  2 0\n" +
                             orderReport("1", "") +
                             orderReport("1", row("0", "1", "2", "3") + row("1", "4", "6", "3")) +
                             "Number of points (set 1) = 0\n"
                             "Number of points (set 2) = 2\n"
                             "Number of matched points = 0\n"
                             "matched 0\nmap:\n";
  EXPECT_EQ(result.output.substr(0, empty1.size()), empty1);
  // Equal extents keep the lower axis first.
  EXPECT_NE(result.output.find("Sorted ranges:\n  1 3\n  2 3\n  0 1\n"), std::string::npos);
  EXPECT_NE(result.output.find("Sorted ranges:\n  0 2\n  1 2\n  2 1\n"), std::string::npos);
}

// The sweep's set-1 range starts where it stood before the cluster took its points: the point at
// x = -5, below every window, is taken by the first cluster and counted in it.
TEST(MeshReports, SweepLinesCountPointsTakenBelowTheWindow) {
  const ChildResult result = runProbe("2", {"identify-box", "-5", "0", "0"});
  EXPECT_NE(result.output.find("Sweep plane = [-5e-05, 5e-05]\n"
                               "  Set 1     = [0, 1] 2\n"
                               "  Set 2     = [0, 0] 1\n"),
            std::string::npos)
      << result.output;
}
