#include "tools/kiv_tool.h"

namespace KIV::Test {
namespace {

using CommandLine = KivTool;

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  const Run version = kiv({"--version"});
  EXPECT_EQ(version.status, 0);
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
  const std::vector<Case> cases{
      {{}, "A subcommand is required", "Usage: kiv "},
      {{"frobnicate"}, "unknown command 'frobnicate'", "Usage: kiv [OPTIONS] SUBCOMMAND"},
      {{"config", "frobnicate"},
       "unknown command 'frobnicate'",
       "Usage: kiv config [OPTIONS] SUBCOMMAND"},
      {{"config", "check"}, "FILE is required", "Usage: kiv config check [OPTIONS] FILE"},
      {{"convert", "--from", "utf8"}, "--to is required", "Usage: kiv convert [OPTIONS] [INPUT]"},
      {{"convert", "--from", "ebcdic", "--to", "utf8"},
       "--from: unknown encoding 'ebcdic' (known: UTF-8, ISO-8859-1 or latin1, UTF-16LE)",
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
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, c.problem));
    EXPECT_TRUE(contains(run.err, c.usage));
  }
}

}  // namespace
}  // namespace KIV::Test
