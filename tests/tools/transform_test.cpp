/*
 * Checks kiv transform from its option steps to the text it prints. Steps are composed in
 * command-line order into one transform, which is applied to the points of a file, or of standard
 * input when no file is named, or is shown by --print. Most expectations compare the output as
 * exact text, so number formatting is tested along with the arithmetic. The failure tests expect
 * status 2 and a message, and where they look at standard output it must be empty.
 */
#include "tools/kiv_tool.h"

namespace KIV::Test {
namespace {

using Transform = KivTool;

TEST_F(Transform, ComposesTheStepsInTheOrderGiven) {
  struct Case {
    std::vector<std::string> steps;
    std::string input, output;
  };
  // The first two cases differ only in order: the origin moved by 1 and then doubled lands at 2,
  // doubled and then moved at 1. The rotation is in degrees, counterclockwise about z: 1 0 0 turns
  // to 0 1 0, and the translation makes it 1 3 3. In the repeated steps, the inverted move gives x
  // = -1 and the last one takes it to -2.
  const std::vector<Case> cases{
      {{"--translate", "1,0,0", "--scale", "2"}, "0 0 0\n", "2 0 0\n"},
      {{"--scale", "2", "--translate", "1,0,0"}, "0 0 0\n", "1 0 0\n"},
      {{"--scale", "1,2,3"}, "1 1 1\n", "1 2 3\n"},
      {{"--rotate", "0,0,1,90", "--translate", "1,2,3"}, "1 0 0\n0 1 0\n", "1 3 3\n0 2 3\n"},
      {{"--reflect", "1,0,0"}, "2 3 4\n", "-2 3 4\n"},
      {{"--translate", "1,2,3", "--invert"}, "0 0 0\n", "-1 -2 -3\n"},
      // --invert inverts what stands before it, and a step may repeat.
      {{"--translate", "1,0,0", "--invert", "--translate", "0,5,0", "--translate=-1,0,0"},
       "0 0 0\n",
       "-2 5 0\n"},
      // No step: every value reads back to the same double.
      {{}, "0.1 -2.5e-300 1e22\n", "0.1 -2.5e-300 1e+22\n"},
  };
  for (const Case& c : cases) {
    // The case without steps has no steps[0] to read, hence the test for empty.
    SCOPED_TRACE(c.input + " " + (c.steps.empty() ? "" : c.steps[0]));
    std::vector<std::string> arguments{"transform"};
    arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
    const Run run = kiv(arguments, c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.output);
  }
}

TEST_F(Transform, PrintsTheComposedTransform) {
  const Run run = kiv({"transform", "--scale", "2", "--translate", "1,2,3", "--print"});
  EXPECT_EQ(run.status, 0);
  // 17 blanks and one digit make a column 18 characters wide, with the numbers right-aligned. The
  // translation stays 1 2 3 because the scale comes before it; the other order would double it.
  const std::string blanks(17, ' ');
  EXPECT_EQ(run.out, "linear part:\n" + blanks + "2" + blanks + "0" + blanks + "0\n" + blanks +
                         "0" + blanks + "2" + blanks + "0\n" + blanks + "0" + blanks + "0" +
                         blanks + "2\ntranslation:\n" + blanks + "1" + blanks + "2" + blanks +
                         "3\n");
}

// Point files as every point command reads them.
TEST_F(Transform, ReadsPlainAndObjPointFiles) {
  struct Case {
    std::string name, input, output;
  };
  // With no steps the points come out as they were read, so the output shows the parsing alone.
  // The fourth number of an OBJ vertex is dropped. The byte-order mark is a literal of its own in
  // front of "1 2 3" because a hex escape takes in every hex digit that follows, and the 1 would
  // join \xbf.
  const std::vector<Case> cases{
      {"blank lines, comments, plus signs, CRLF", "\n# header\n+1 -2 3e0 # tail\r\n\t4 5 6\r\n",
       "1 -2 3\n4 5 6\n"},
      {"OBJ vertices only",
       "# made by hand\nmtllib a.mtl\no cube\nv 1 2 3\nvn 0 0 1\nv 4 5 6 1.0\nf 1 2 3\n",
       "1 2 3\n4 5 6\n"},
      {"no last line feed", "7 8 9", "7 8 9\n"},
      {"empty", "", ""},
      {"a UTF-8 byte-order mark",
       "\xef\xbb\xbf"
       "1 2 3\n",
       "1 2 3\n"},
      {"an OBJ file with one", "\xef\xbb\xbfv 1 2 3\n", "1 2 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file("points", c.input);
    const Run run = kiv({"transform", "points"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.output);
  }
}

TEST_F(Transform, MalformedPointFilesNameTheLine) {
  struct Case {
    std::string input, message;
  };
  const std::vector<Case> cases{
      {"1 2 3\n4 x 6\n", "(standard input):2: malformed number 'x'"},
      {"1 2 3\n\n# note\n1,5 2 3\n", "(standard input):4: malformed number '1,5'"},
      {"1 2\n", "(standard input):1: expected 3 coordinates, found 2"},
      {"1 2 3 4\n", "(standard input):1: expected 3 coordinates, found 4"},
      {"0 1e999 0\n", "(standard input):1: number out of range '1e999'"},
      {"nan 0 0\n", "(standard input):1: not a finite number 'nan'"},
      {"1 2 3\n1 -inf 3\n", "(standard input):2: not a finite number '-inf'"},
      {"v 1 2 3\nv 1 2\n", "(standard input):2: a vertex needs 3 coordinates, found 2"},
      {"v 1 2 3\n1 2 3\n", "(standard input):2: expected an OBJ statement, found '1'"},
      // Echoed bytes are escaped and cut.
      {"1 \x1b[31m 3\n", "(standard input):1: malformed number '\\x1b[31m'"},
      {"1 2 " + std::string(100000, '7') + "x\n",
       "(standard input):1: number out of range '" + std::string(80, '7') + "\xe2\x80\xa6'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Run run = kiv({"transform", "--scale", "2"}, c.input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, "kiv transform: " + c.message));
  }
}

// "inf" would be written, which no command reads back: refused, and nothing written.
TEST_F(Transform, ResultsBeyondTheDoublesAreRefused) {
  // 1e200 times 1e200 is 1e400, past the largest double of about 1.8e308. Point 0 has a finite
  // result, yet it is not written either.
  const Run run = kiv({"transform", "--scale", "1e200"}, "1 2 3\n1e200 0 0\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(contains(run.err,
                       "kiv transform: (standard input): point 1 (counting from 0) has no finite "
                       "result under the transform; nothing written"));
}

// One rule for the transform as for the points: no result that is not finite, printed or applied.
TEST_F(Transform, ATransformBeyondTheDoublesIsRefused) {
  // Each step is finite alone; only the composition overflows, to 2e308 in the first list and
  // 1e400 in the second. The message blames the transform, not a point, with or without --print.
  for (const std::vector<std::string>& steps :
       {std::vector<std::string>{"--translate=1e308,0,0", "--translate=1e308,0,0"},
        std::vector<std::string>{"--scale", "1e200", "--scale", "1e200"}}) {
    for (const bool print : {true, false}) {
      std::vector<std::string> arguments{"transform"};
      arguments.insert(arguments.end(), steps.begin(), steps.end());
      if (print) arguments.push_back("--print");
      SCOPED_TRACE(arguments[1] + (print ? " --print" : ""));
      const Run run = kiv(arguments, "0 0 0\n");
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(contains(run.err,
                           "kiv transform: the composed transform has an element that "
                           "is not finite"));
    }
  }
}

TEST_F(Transform, StepsThatCannotBeMadeAreErrors) {
  const Run axis = kiv({"transform", "--rotate", "0,0,0,30"}, "1 2 3\n");
  EXPECT_EQ(axis.status, 2);
  EXPECT_TRUE(contains(axis.err, "--rotate: the axis has no length"));

  // A scale of 0 along y flattens all points onto a plane, so no inverse can bring them back.
  const Run singular = kiv({"transform", "--scale", "1,0,1", "--invert"}, "1 2 3\n");
  EXPECT_EQ(singular.status, 2);
  EXPECT_TRUE(contains(singular.err, "--invert: the transform so far is singular"));

  const Run missing = kiv({"transform", "nowhere.xyz"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(contains(missing.err, "kiv transform: nowhere.xyz: "));
}

}  // namespace
}  // namespace KIV::Test
