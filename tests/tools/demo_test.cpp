/*
 * Runs the demo command once with empty input and checks its exit status, its silent standard
 * error and fixed phrases of its standard output.
 */
#include "tools/kiv_tool.h"

namespace KIV::Test {
namespace {

using Demo = KivTool;

TEST_F(Demo, TellsWhatItDidAndTheTimerReports) {
  const Run run = kiv({"demo"}, "", {{"ZEP_KIV_TIME", "0"}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(contains(run.out, "KA_identifyPoints - Identify two sets of points"));
  EXPECT_TRUE(contains(run.out, "Number of matched points = 3\n"));
  EXPECT_TRUE(contains(run.out, "The merged mesh has 12 + 9 - 3 = 18 nodes."));
  EXPECT_TRUE(contains(run.out, "(5, 2, 0) of mesh B to (8, 5, 0)"));
  EXPECT_TRUE(contains(run.out, "\"interface\" starts at byte 41 of the stream"));
  // The leading spaces are part of the match, so narrower padding before the name fails here.
  EXPECT_TRUE(contains(run.out, "                      kiv demo "));
}

}  // namespace
}  // namespace KIV::Test
