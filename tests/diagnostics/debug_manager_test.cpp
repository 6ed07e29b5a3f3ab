// Settings read at load, levels per scope and the channels' streams, each scenario in a probe
// process of its own.
#include "diagnostics/scenario.h"

#include <gtest/gtest.h>

using namespace KIV::Test;

namespace {

// Command words and their arguments run on in one flat list, so the pairs drawn in a row do not
// always belong together: "directory" and "files" take no argument, the others here take one. The
// list yields 19 answers, in this order. Channels 7 and -1 lie outside 0 to 3 and are asked on
// purpose, to pin down that an unknown channel is answered rather than failing.
const std::vector<std::string> everyQuery = {
    "active", "0",      "active",    "1",      "active", "2",      "active",     "3",
    "active", "7",      "active",    "-1",     "debug",  "x",      "debugLevel", "x",
    "test",   "x",      "testLevel", "x",      "trace",  "x",      "traceLevel", "x",
    "break",  "x",      "directory", "stream", "0",      "stream", "1",          "stream",
    "2",      "stream", "3",         "files"};

TEST(DebugManagerSettings, NoSourcesLeaveEverythingOffOnStandardOutput) {
  Scenario s;
  const ChildResult r = s.run(everyQuery);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output,
            lines({"false", "false", "false", "false", "false", "false", "false", "-1", "false",
                   "-1", "false", "-1", "-1", "[]", "stdout", "stdout", "stdout", "stdout", ""}));
}

// The four values cover the ways a variable is read. -7 is a number below zero and leaves its
// channel inactive; "abc" is no number and counts as not set, level -1; 0 is enough to activate; "
// 2x" is read as 2, with the leading blank and the trailing letter ignored.
TEST(DebugManagerSettings, LevelVariablesOfZeroOrMoreActivateTheirChannel) {
  Scenario s;
  s.env("ZEP_KIV_DEBUG", "-7")
      .env("ZEP_KIV_TEST", "abc")
      .env("ZEP_KIV_TIME", "0")
      .env("ZEP_KIV_TRACE", " 2x");
  // The setenv near the end changes the probe's own environment after the settings were loaded.
  // The level stays -7 and channel 0 stays inactive, so the variables count as they stood at load.
  const ChildResult r = s.run({"active",     "0",
                               "active",     "1",
                               "active",     "2",
                               "active",     "3",
                               "debug",      "x",
                               "debugLevel", "x",
                               "test",       "x",
                               "testLevel",  "x",
                               "trace",      "x",
                               "traceLevel", "x",
                               "setenv",     "ZEP_KIV_DEBUG",
                               "5",          "debugLevel",
                               "x",          "active",
                               "0"});
  // -7 is no activity but, as a level other than -1, an answer of on.
  EXPECT_EQ(r.output, lines({"false", "false", "true", "true", "true", "-7", "false", "-1", "true",
                             "2", "-7", "false"}));
}

// The level and the boolean query can disagree. For test in scope x the file gives level -1, yet
// the boolean query says true because the environment's 0 decides it; scope y has no entry in the
// file and gets the environment's 0 as its level. For debug, the environment's -1 means off in
// both.
TEST(DebugManagerSettings, MinusOneAndTheEnvironmentDecidingTheBooleanQuery) {
  Scenario s;
  s.env("ZEP_KIV_DEBUG", "-1").env("ZEP_KIV_TEST", "0").config("[x]\ntest = -1\n");
  const ChildResult r = s.run({"active", "0", "debug", "x", "active", "1", "test", "x", "testLevel",
                               "x", "testLevel", "y"});
  EXPECT_EQ(r.output, lines({"false", "false", "true", "true", "-1", "0"}));
}

// Here no environment level stands behind the file, so test = -1 does answer false for its scope,
// unlike in the test above. The key's mere presence still makes channel 1 active, and the other
// three channels stay inactive.
TEST(DebugManagerSettings, AKeyActivatesItsChannelWhateverItsValue) {
  Scenario s;
  s.config("[only]\ntest = -1\n");
  const ChildResult r = s.run({"active", "0", "active", "1", "active", "2", "active", "3", "test",
                               "only", "testLevel", "only", "test", "other"});
  EXPECT_EQ(r.output, lines({"false", "true", "false", "false", "false", "-1", "false"}));
}

// One bad line discards the whole file: in the first text debug = 1 is well formed, but the level
// of x is still -1 and not 1.
TEST(DebugManagerSettings, AConfigurationThatCannotBeReadOrIsRejectedIsNone) {
  for (const char* text : {"debug = 1\n[x]\ndebug = 1 2\n", "debug == \n"}) {
    Scenario s;
    s.config(text);
    EXPECT_EQ(s.run({"active", "0", "debugLevel", "x"}).output, lines({"false", "-1"})) << text;
  }
  // A path to a file that does not exist takes away the file's settings and nothing else; the
  // level from the environment still answers with 1.
  Scenario missing;
  missing.env("ZEP_KIV_CONFIG", "no-such-file.txt").env("ZEP_KIV_TEST", "1");
  EXPECT_EQ(missing.run({"active", "0", "testLevel", "x"}).output, lines({"false", "1"}));
}

TEST(DebugManagerLevels, RunTimeLevelsThenTheFileThenTheEnvironment) {
  Scenario s;
  // The environment level is the last resort: trace in mesh finds no entry in the file and gives
  // -5, while Algorithms has trace = 0 of its own and so counts as on.
  s.env("ZEP_KIV_TRACE", "-5")
      .config(
          "debug = 1\n"
          "[outer]\ndebug = 3\n"
          "[outer::inner]\ndebug = 7\ntest = 6\n"
          "[outer::inner:]\ntest = 4\n"
          "[Algorithms]\ndebug = 3\ntrace = 0\n"
          "[off]\ndebug = -1\n");
  // A scope without an entry takes that of its nearest enclosing scope: outer::other gets 3 from
  // outer. Neither inner nor outerinner lies within outer, so both fall back to the 1 given before
  // the first section. The odd section outer::inner: is a step of its own on the way up, which is
  // why outer::inner::leaf gets test level 4 while outer::inner itself gets 6. An entry of -1 also
  // ends the search, so off::x is off despite the general 1.
  const ChildResult r =
      s.run({"debugLevel", "outer::other", "debugLevel", "inner", "debugLevel", "outerinner",
             "debugLevel", "outer::inner", "debugLevel", "Algorithms::KA_orderVertices",
             "debugLevel", "mesh", "debugLevel", "(null)", "testLevel", "outer::inner::leaf",
             "testLevel", "outer::inner", "trace", "Algorithms::KA_identifyPoints", "traceLevel",
             "mesh", "debug", "off::x", "off", "debug", "outer",
             // A parent's run-time level hides the file's level of a child scope, on its own
             // channel only.
             "setDebug", "outer", "5", "debugLevel", "outer::inner", "testLevel", "outer::inner",
             "debugLevel", "inner", "setDebug", "(null)", "9", "debugLevel", "mesh", "setTest", "",
             "0", "testLevel", "outer::inner", "testLevel", "mesh", "debugLevel", "mesh",
             "setDebug", "outer::inner", "-1", "debug", "outer::inner::leaf", "debugLevel",
             "outer::inner::leaf", "setTrace", "mesh", "2", "traceLevel", "mesh", "traceLevel",
             "Algorithms", "traceLevel", "x"});
  // The answers from the 5 on follow the setters. Setting outer to 5 beats the file's 7 for
  // outer::inner but leaves its test level at 6. The 9 set for a null name changes nothing for
  // mesh, which stays at 1. A run-time level of -1 on outer::inner is a real answer too: it turns
  // leaf off instead of letting the search go on to outer's 5.
  EXPECT_EQ(r.output,
            lines({"3", "1", "1", "7", "3", "1", "1", "4",     "6",  "true", "-5", "false", "true",
                   "5", "6", "1", "1", "0", "0", "1", "false", "-1", "2",    "0",  "-5"}));
}

// Break levels are not inherited as the other levels are: outer::inner gets -1 although outer has
// 1, the 3 under [] is no default for it, and case matters, so Outer gets -1 as well. Break keys
// activate no channel.
TEST(DebugManagerLevels, BreakLevelsMatchTheExactNameOnly) {
  Scenario s;
  s.config("[outer]\nbreak = 1\n[other]\nbreak = 0\n[]\nbreak = 3\n");
  EXPECT_EQ(s.run({"break", "outer", "break", "other", "break", "", "break", "outer::inner",
                   "break", "Outer", "break", "(null)", "active", "0"})
                .output,
            lines({"1", "0", "3", "-1", "-1", "-1", "false"}));
  // A general debug level does not stand in for a break level.
  Scenario none;
  none.config("debug = 1\n");
  EXPECT_EQ(none.run({"break", "x", "break", ""}).output, lines({"-1", "-1"}));
}

TEST(DebugManagerLevels, AFileReadAgainBeforeEachQueryChangesLevelsButNotActivity) {
  Scenario s;
  s.config("dynamic_configuration = 1\n[x]\ndebug = 1\n");
  // The new text adds a test key that was absent at load. Read at load it would activate channel
  // 1; read again later it gives x::y its level 2 through x, and the channel stays inactive.
  const std::string changed = "dynamic_configuration = 1\n[x]\ndebug = 4\ntest = 2\n";
  const ChildResult r = s.run({"debugLevel", "x", "rewrite", s.configPath(), changed, "debugLevel",
                               "x", "testLevel", "x::y", "active", "1"});
  EXPECT_EQ(r.output, lines({"1", "4", "2", "false"}));
}

TEST(DebugManagerOutput, OnlyTheDebugFileTakesAllFourChannelsIntoOneStream) {
  Scenario s;
  s.config("debug_out = 2\n");
  // Streams are numbered by address in order of first appearance, so stream1 four times means one
  // shared object. Numbers outside 0 to 3 go to standard output, which is why "e" shows up among
  // the answers and not in the file.
  const ChildResult r = s.run({"files", "stream", "0", "stream", "1",   "stream", "2",     "stream",
                               "3",     "stream", "7", "stream", "-1",  "write",  "0",     "a",
                               "write", "1",      "b", "write",  "2",   "c",      "write", "3",
                               "d",     "write",  "5", "e",      "put", "2",      "f"});
  // Loading fetched the trace channel's stream, which follows the debug file.
  EXPECT_EQ(r.output, lines({"<stamp>_kiv_debug.txt ", "stream1", "stream1", "stream1", "stream1",
                             "stdout", "stdout", "e"}));
  EXPECT_EQ(s.files(), std::vector<std::string>{"<stamp>_kiv_debug.txt"});
  // Text that no writer flushed reaches the file when the process ends.
  EXPECT_EQ(s.text("<stamp>_kiv_debug.txt"), lines({"a", "b", "c", "d"}) + "f");
}

TEST(DebugManagerOutput, AChannelSetToTwoGetsItsOwnFile) {
  Scenario s;
  s.config("debug_out = 1\ntest_out = 2\n");
  // The files command comes first and lists nothing: unlike a trace file, a test file is not there
  // yet after loading and appears once its channel is used.
  const ChildResult r =
      s.run({"files", "stream", "0", "stream", "1",     "stream", "2", "stream", "3", "stream",
             "1",     "write",  "0", "d",      "write", "1",      "t", "write",  "3", "r"});
  EXPECT_EQ(r.output, lines({"", "stdout", "stream1", "stdout", "stdout", "stream1", "d", "r"}));
  EXPECT_EQ(s.files(), std::vector<std::string>{"<stamp>_kiv_test.txt"});
  EXPECT_EQ(s.text("<stamp>_kiv_test.txt"), "t\n");
}

// One thread, every channel in a file of its own: each file holds byte for byte what was written,
// lines begun and left open included (handed on at the flush or at the end of the process).
TEST(DebugManagerOutput, EachChannelsFileHoldsExactlyWhatWasWritten) {
  Scenario s;
  // The trace level of 0 is needed beside trace_out, because a file setting alone does not
  // activate the trace channel.
  s.config("debug_out = 2\ntest_out = 2\ntime_out = 2\ntrace_out = 2\n").env("ZEP_KIV_TRACE", "0");
  const ChildResult r = s.run(
      {"write", "0", "a",    "put",   "0",     "b",     "put",   "0", "c", "write", "0", "d",
       "put",   "1", "t",    "write", "2",     "m",     "enter", "f", "7", "line",  "x", "enter",
       "g",     "8", "line", "",      "leave", "leave", "put",   "3", "y", "put",   "1", " u\nv"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(s.files(), (std::vector<std::string>{"<stamp>_kiv_debug.txt", "<stamp>_kiv_test.txt",
                                                 "<stamp>_kiv_time.txt", "<stamp>_kiv_trace.txt"}));
  EXPECT_EQ(s.text("<stamp>_kiv_debug.txt"), "a\nbcd\n");
  EXPECT_EQ(s.text("<stamp>_kiv_test.txt"), "t u\nv");
  EXPECT_EQ(s.text("<stamp>_kiv_time.txt"), "m\n");
  // Each open trace indents by two more blanks, and an empty line is indented as well: inside g it
  // is four blanks. The "y" is put straight into the channel after both traces have ended, so it
  // has no indent and no end of line.
  EXPECT_EQ(s.text("<stamp>_kiv_trace.txt"),
            lines({"f, line: 7", "[ ", "  x", "  g, line: 8", "  [ ", "    ", "  ]", "]"}) + "y");
}

TEST(DebugManagerOutput, OtherSettingsOfTheDebugChannelMeanStandardOutput) {
  // Numbers other than 2 and text that is no number all mean standard output, and the files
  // command at the end confirms that no file was created for them.
  for (const char* text :
       {"debug_out = 7\ntime_out = 0\n", "debug_out = -1\ntrace_out = 3\n", "debug_out = x\n"}) {
    Scenario s;
    s.config(text);
    const ChildResult r =
        s.run({"stream", "0", "stream", "1", "stream", "2", "stream", "3", "files"});
    EXPECT_EQ(r.output, lines({"stdout", "stdout", "stdout", "stdout", ""})) << text;
  }
}

TEST(DebugManagerOutput, ATraceFileIsCreatedAtLoadEvenWithNoChannelActive) {
  Scenario s;
  s.config("trace_out = 2\n");
  // Channel 0 still answers with standard output: the other channels follow a debug file, but a
  // trace file serves its own channel alone.
  const ChildResult r =
      s.run({"files", "active", "3", "traceActive", "stream", "3", "stream", "0"});
  EXPECT_EQ(r.output, lines({"<stamp>_kiv_trace.txt ", "false", "false", "stream1", "stdout"}));
  EXPECT_EQ(s.text("<stamp>_kiv_trace.txt"), "");
}

TEST(DebugManagerOutput, FilesGoToAnExistingDirectoryWithASlashAdded) {
  struct Case {
    // The value exactly as it is written after debug_directory in the configuration, quotes
    // included.
    std::string directory;
    // The probe's answer to the directory query, which it prints in brackets; a directory that was
    // not accepted shows as [].
    std::string expectedDirectory;
    std::string file;
  };
  // The quoted value is cut at its first blank, so it names logs. A directory that does not exist
  // is not created; the file then goes to the folder the probe runs in.
  std::vector<Case> cases{
      {"logs", "[logs]", "logs/<stamp>_kiv_debug.txt"},
      {"missing", "[]", "<stamp>_kiv_debug.txt"},
      {"'logs and more'", "[logs]", "logs/<stamp>_kiv_debug.txt"},
      // UTF-8, the way the directory test reads it, on Windows too.
      {"d\xc3\xa9j\xc3\xa0", "[d\xc3\xa9j\xc3\xa0]", "d\xc3\xa9j\xc3\xa0/<stamp>_kiv_debug.txt"}};
  // A trailing separator, the same configuration on both legs; the backslash is one on Windows
  // only.
  cases.push_back({"logs/", "[logs/]", "logs/<stamp>_kiv_debug.txt"});
  // The directory is reported with its separators as configured, neither added to nor reduced.
  cases.push_back({"logs//", "[logs//]", "logs/<stamp>_kiv_debug.txt"});
#ifdef _WIN32
  cases.push_back({"logs\\", "[logs\\]", "logs/<stamp>_kiv_debug.txt"});
  cases.push_back({"logs\\/", "[logs\\/]", "logs/<stamp>_kiv_debug.txt"});
#else
  cases.push_back({"logs\\", "[]", "<stamp>_kiv_debug.txt"});
#endif
  for (const Case& c : cases) {
    Scenario s;
    s.folder("logs")
        .folder("d\xc3\xa9j\xc3\xa0")
        .config("debug_out = 2\ndebug_directory = " + c.directory + "\n");
    // The run has to come before the text is read, since its write command creates the file. That
    // write adds no answer, so the directory's line is the whole output.
    EXPECT_EQ(s.run({"directory", "write", "0", "x"}).output, lines({c.expectedDirectory}))
        << c.directory;
    EXPECT_EQ(s.text(c.file), "x\n") << c.directory;
  }
}

TEST(DebugManagerOutput, ADirectoryNamedByBytesThatAreNotUtf8TakesTheFileThatItsTestFound) {
  // Windows reads the stray byte as U+FFFD when it tests the directory; elsewhere names are bytes.
#ifdef _WIN32
  const std::string folder = "\xef\xbf\xbd";
#else
  // The byte 0xff occurs nowhere in valid UTF-8, yet it is a legal file name on systems that treat
  // names as plain bytes.
  const std::string folder = "\xff";
#endif
  Scenario s;
  s.folder(folder).config("test_out = 2\ndebug_directory = \xff\n");
  const ChildResult r = s.run({"directory", "write", "1", "x"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({"[\xff]"}));
  EXPECT_EQ(s.text(folder + "/<stamp>_kiv_test.txt"), "x\n");
}

TEST(DebugManagerOutput, AFileThatCannotBeCreatedDropsItsText) {
  Scenario s;
  s.folder("logs").config("test_out = 2\ndebug_directory = logs\n");
  // A folder of the channel file's name, for every second the run may start in.
  const std::time_t now = std::time(nullptr);
  // The stamp in a file name is the local time to the second, and the probe starts a little later
  // than this loop. Folders for the 32 seconds from two before now to 29 after it block whichever
  // name it picks.
  for (std::time_t t = now - 2; t < now + 30; ++t) {
    // Six fields of two digits and the closing null take 13 of the 16 bytes.
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%y%m%d%H%M%S", std::localtime(&t));
    s.folder(std::string("logs/") + stamp + "_kiv_test.txt");
  }
  // Failing to create the file does not send the channel back to standard output: it keeps a
  // stream of its own that swallows "lost", while channel 0 still prints "kept" and the process
  // ends normally.
  const ChildResult r = s.run({"write", "1", "lost", "stream", "1", "write", "0", "kept"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({"stream1", "kept"}));
}

}  // namespace
