/*
 * Runs the identify, match and order commands of kiv on point sets small enough to check by hand.
 * A test writes its inputs with file() before it calls kiv(), whose second argument becomes
 * standard input, read where a command is given the name "-". Results are indices counted from 0,
 * one to a line, so the order of points within an input matters. Status 1 is kept for a match that
 * cannot pair all points; errors of usage or input end with 2.
 */
#include "tools/kiv_tool.h"

namespace KIV::Test {
namespace {

using PointCommands = KivTool;

// Line n of the map holds the index in b.obj of point n of a.xyz, or -1. Both copies of 1 0 0 get
// index 0: identify may give one index to several points, unlike match.
TEST_F(PointCommands, IdentifyPrintsTheMapOrTheCounts) {
  file("a.xyz", "0 0 0\n1 0 0\n1 0 0\n5 5 5\n");
  file("b.obj", "o b\nv 1 0 0\nv 0 0 0\n");
  const Run map = kiv({"identify", "a.xyz", "b.obj"});
  EXPECT_EQ(map.status, 0) << map.err;
  EXPECT_EQ(map.out, "1\n0\n0\n-1\n");

  // All three extents of a.xyz are 5; the tie is reported as x, and 1e-5 of 5 gives 5e-05. The
  // count covers points of a.xyz, duplicates included, hence 3.
  const Run summary = kiv({"identify", "a.xyz", "-", "--summary"}, "1 0 0\n0 0 0\n");
  EXPECT_EQ(summary.status, 0) << summary.err;
  EXPECT_EQ(summary.out,
            "a.xyz: 4 points\n(standard input): 2 points\nidentified: 3\n"
            "tolerance: 5e-05 (1e-5 of the extent 5 along x of a.xyz, at least 1e-17)\n");
}

// What "the same place" means, in numbers for the data given: 1e-5 of SET1's widest extent, or
// of both sets' when SET1's points coincide, at least 1e-17.
TEST_F(PointCommands, IdentifySaysWhatTheSamePlaceMeans) {
  struct Case {
    std::string set1, set2, tolerance;
  };
  // Extents of 2, 4 and 1 pick y and give 4e-05. Where SET1 is a single place, the box around both
  // sets counts instead: z runs from 1 to 9, giving 8e-05. With every point at 5 5 5 that extent
  // is 0 too, and the floor of 1e-17 remains.
  const std::vector<Case> cases{
      {"0 0 0\n2 4 1\n", "0 0 0\n", "tolerance: 4e-05 (1e-5 of the extent 4 along y of a"},
      {"1 1 1\n1 1 1\n", "1 1 1\n1 1 9\n",
       "tolerance: 8e-05 (1e-5 of the extent 8 along z of both sets"},
      {"5 5 5\n", "5 5 5\n", "tolerance: 1e-17 (1e-5 of the extent 0 along x of both sets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    file("a", c.set1);
    file("b", c.set2);
    const Run run = kiv({"identify", "a", "b", "--summary"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, c.tolerance));
  }
  const Run help = kiv({"identify", "--help"});
  EXPECT_TRUE(contains(help.out, "1e-5 of the\nwidest extent of SET1's bounding box"));
  EXPECT_TRUE(contains(help.out, "Indices count from 0."));
}

TEST_F(PointCommands, IdentifyWritesTheLibrarysReportWhenTheDebugChannelAsks) {
  file("a.xyz", "0 0 0\n1 0 0\n");
  file("b.xyz", "1 0 0\n");
  // The report shares standard output with the indices, so the test looks for parts of it and does
  // not compare the whole.
  const Run run = kiv({"identify", "a.xyz", "b.xyz"}, "", {{"ZEP_KIV_DEBUG", "0"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains(run.out, "KA_identifyPoints - Identify two sets of points"));
  EXPECT_TRUE(contains(run.out, "Number of matched points = 1\n-1\n0\n"));
}

TEST_F(PointCommands, MatchPairsOneToOneOrSaysItCannot) {
  file("a.xyz", "1 0 0\n0 2 0\n");
  file("b.xyz", "0 2.01 0\n1 0 0\n");
  // 1 0 0 stands at index 1 of b.xyz, and 0 2 0 lies 0.01 from index 0: within 0.05, but not
  // within the 0.001 tried below.
  const Run paired = kiv({"match", "a.xyz", "b.xyz", "--tolerance", "0.05"});
  EXPECT_EQ(paired.status, 0) << paired.err;
  EXPECT_EQ(paired.out, "1\n0\n");

  const Run summary =
      kiv({"match", "a.xyz", "b.xyz", "--tolerance", "0.05", "--reference", "5,5,5", "--summary"});
  EXPECT_EQ(summary.out, "a.xyz: 2 points\nb.xyz: 2 points\npaired: 2\n");

  const Run apart = kiv({"match", "a.xyz", "b.xyz", "--tolerance", "0.001"});
  EXPECT_EQ(apart.status, 1);
  EXPECT_EQ(apart.out, "");
  EXPECT_TRUE(contains(apart.err, "cannot all be paired"));

  // Unequal counts rule out a one-to-one pairing at any tolerance, so this is an input error with
  // status 2, not the status 1 of points too far apart.
  file("c.xyz", "1 0 0\n");
  const Run unequal = kiv({"match", "a.xyz", "c.xyz", "--tolerance", "1"});
  EXPECT_EQ(unequal.status, 2);
  EXPECT_TRUE(contains(unequal.err, "a.xyz has 2 points, c.xyz has 1"));
}

TEST_F(PointCommands, OrderSortsAlongTheAxis) {
  file("p.xyz", "0 3 5\n1 2 1\n2 1 3\n");
  // The z values 5, 1, 3 rise in the order of points 1, 2, 0; the indices are printed, not the
  // coordinates.
  EXPECT_EQ(kiv({"order", "p.xyz", "--axis", "z"}).out, "1\n2\n0\n");
  EXPECT_EQ(kiv({"order", "p.xyz", "--axis", "y"}).out, "2\n1\n0\n");
  EXPECT_EQ(kiv({"order", "-", "--axis", "x"}, "9 0 0\n-1 0 0\n").out, "1\n0\n");
}

TEST_F(PointCommands, InputErrorsNameTheFileAndLine) {
  file("good.xyz", "0 0 0\n");
  file("bad.xyz", "0 0 0\n1 2 3\n1 2 three\n");
  // Words where points were meant: no point line at all, named at the first other line.
  file("words.txt", "# notes\n\nhello world\nmore text\n");
  file("faces.obj", "o shape\nf 1 2 3\n");
  file("empty.xyz", "# nothing yet\n\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"identify", "good.xyz", "bad.xyz"}, "kiv identify: bad.xyz:3: malformed number 'three'"},
      {{"match", "bad.xyz", "good.xyz", "--tolerance", "1"},
       "kiv match: bad.xyz:3: malformed number 'three'"},
      {{"order", "bad.xyz", "--axis", "x"}, "kiv order: bad.xyz:3: malformed number 'three'"},
      {{"identify", "good.xyz", "missing.xyz"}, "kiv identify: missing.xyz: "},
      {{"order", "words.txt", "--axis", "x"},
       "kiv order: words.txt:3: no point line in the file, and this is none: 'hello'"},
      {{"identify", "good.xyz", "faces.obj"},
       "kiv identify: faces.obj:1: no point line in the file, and this is none: 'o'"},
      {{"identify", "-", "-"}, "only one of SET1 and SET2 can be standard input"},
      {{"match", "good.xyz", "good.xyz", "--tolerance", "1", "--reference", "1,2"},
       "--reference: expected 3 numbers"},
      {{"match", "good.xyz", "good.xyz"}, "--tolerance is required"},
      {{"order", "good.xyz", "--axis", "w"}, "--axis: w not in {x,y,z}"},
      // A tolerance that is no distance is a usage error, not "cannot be paired".
      {{"match", "good.xyz", "good.xyz", "--tolerance", "-1"},
       "--tolerance: '-1' is not a finite distance of 0 or more"},
      {{"match", "good.xyz", "good.xyz", "--tolerance", "nan"},
       "--tolerance: 'nan' is not a finite distance of 0 or more"},
      {{"match", "good.xyz", "good.xyz", "--tolerance", "inf"},
       "--tolerance: 'inf' is not a finite distance of 0 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Run run = kiv(c.arguments);
    EXPECT_EQ(run.status, 2);
    // bad.xyz has two good points before its faulty line, and they must leave no partial result
    // either.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, c.message));
  }
  // A file of comments and blank lines only is an empty set, as before.
  const Run empty = kiv({"order", "empty.xyz", "--axis", "x"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "");
}

}  // namespace
}  // namespace KIV::Test
