/*
 * Runs the kiv tool as a user would and checks what a caller sees: exit status, standard output
 * and standard error. Each call to the fixture's kiv() gives a Run holding these three. The tests
 * go from requests that must succeed without work, through a table of command lines that must be
 * refused, to real commands on files whose names are not ASCII.
 */
#include "tools/kiv_tool.h"

namespace KIV::Test {
namespace {

using CommandLine = KivTool;

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  const Run version = kiv({"--version"});
  EXPECT_EQ(version.status, 0);
  // Only the major version is fixed here; the full text then serves as the exact answer expected
  // from the subcommands below.
  EXPECT_TRUE(contains(version.out, "kiv 1."));

  const Run help = kiv({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command :
       {"demo", "identify", "match", "order", "find", "transform", "convert", "config"})
    EXPECT_TRUE(contains(help.out, command));

  // Every command answers --version, even where its arguments are missing.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"identify", "--version"}, {"config", "check", "--version"}, {"convert", "--version"}}) {
    const Run run = kiv(arguments);
    EXPECT_EQ(run.status, 0) << arguments[0];
    EXPECT_EQ(run.out, version.out);
  }

  const Run commandHelp = kiv({"transform", "--help"});
  EXPECT_EQ(commandHelp.status, 0);
  EXPECT_TRUE(contains(commandHelp.out, "Usage: kiv transform"));
  EXPECT_TRUE(contains(commandHelp.out, "--rotate"));
}

// Each usage error names its problem and the usage line of the command it concerns, on
// standard error, and ends with status 2.
TEST_F(CommandLine, UsageErrorsNameTheProblemAndPrintTheUsageLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
    std::string usage;
  };
  // Both texts are searched for as substrings, so a usage entry may stop early: "Usage: kiv
  // transform" also matches a line that goes on with options. The first case passes no arguments
  // at all, which must be an error and not a request for help.
  const std::vector<Case> cases{
      {{}, "A subcommand is required", "Usage: kiv "},
      {{"frobnicate"}, "unknown command 'frobnicate'", "Usage: kiv [OPTIONS] SUBCOMMAND"},
      {{"config", "frobnicate"},
       "unknown command 'frobnicate'",
       "Usage: kiv config [OPTIONS] SUBCOMMAND"},
      {{"config", "check"}, "FILE is required", "Usage: kiv config check [OPTIONS] FILE"},
      {{"convert", "--from", "utf8"}, "--to is required", "Usage: kiv convert [OPTIONS] [INPUT]"},
      {{"convert", "--from", "ebcdic", "--to", "utf8"},
       "--from: unknown encoding 'ebcdic' (kiv convert -l lists the known ones)",
       "Usage: kiv convert"},
      {{"transform", "--rotate", "1,2"},
       "--rotate: expected 4 numbers, found 2",
       "Usage: kiv transform"},
      {{"transform", "--scale", "2,x,1"},
       "--scale: '2,x,1' is not a comma-separated list of numbers",
       "Usage: kiv transform"},
      {{"transform", "--bogus"}, "--bogus", "Usage: kiv transform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const Run run = kiv(c.arguments);
    EXPECT_EQ(run.status, 2);
    // An error must leave standard output empty, so that a program reading it never takes a
    // message for a result.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, c.problem));
    EXPECT_TRUE(contains(run.err, c.usage));
  }
}

// Names in any script, as UTF-8 on the command line: on Windows the tool takes its arguments as
// UTF-16 and opens and replaces files through UTF-16 names.
TEST_F(CommandLine, OpensAndWritesFilesNamedInAnyScript) {
  const std::string points = "\xd1\x82\xd0\xbe\xd1\x87\xd0\xba\xd0\xb8-caf\xc3\xa9.xyz";
  const std::string text = "\xe6\x96\x87\xe5\xad\x97.txt";
  file(points, "0 0 0\n1 0 0\n");
  // The single byte E9 is Latin-1 and not valid UTF-8 by itself, so the conversion below has to
  // change it: E9 becomes C3 A9.
  file(text, "caf\xe9");
  const Run identify = kiv({"identify", points, points, "--summary"});
  EXPECT_EQ(identify.status, 0) << identify.err;
  EXPECT_TRUE(contains(identify.out, points + ": 2 points\n"));
  // The pattern stays within the ASCII part and matches at the very start, hence position 0.
  EXPECT_EQ(kiv({"find", "caf", text}).out, text + ":0\n");
  const std::string output = "\xce\xad\xce\xbe\xce\xbf\xce\xb4\xce\xbf\xcf\x82.txt";
  const Run convert = kiv({"convert", "-f", "latin1", "-t", "utf8", text, "-o", output});
  EXPECT_EQ(convert.status, 0) << convert.err;
  EXPECT_EQ(read(output), "caf\xc3\xa9");
  // The output file now exists with five bytes and the new text has four, so a byte left over from
  // the old content would show in the comparison.
  const Run replaced = kiv({"convert", "-f", "latin1", "-t", "latin1", text, "-o", output});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(read(output), "caf\xe9");
}

}  // namespace
}  // namespace KIV::Test
