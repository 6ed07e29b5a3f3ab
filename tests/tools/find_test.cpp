#include "tools/kiv_tool.h"

#include <algorithm>
#include <filesystem>

namespace KIV::Test {
namespace {

using Find = KivTool;

TEST_F(Find, PrintsTheFirstOffsetInEachFileAndExitsAsGrepDoes) {
  file("one", "no needle here, then a needle");
  file("two", "needle first, needle again");
  file("none", "nothing to see");
  const Run all = kiv({"find", "needle", "one", "two"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.out, "one:3\ntwo:0\n");

  // As grep: 0 when any file holds the pattern, 1 when none does.
  const Run some = kiv({"find", "needle", "none", "one"});
  EXPECT_EQ(some.status, 0);
  EXPECT_EQ(some.out, "one:3\n");
  EXPECT_EQ(kiv({"find", "needle", "none"}).status, 1);

  const Run trouble = kiv({"find", "needle", "one", "missing"});
  EXPECT_EQ(trouble.status, 2);
  EXPECT_EQ(trouble.out, "one:3\n");
  EXPECT_TRUE(contains(trouble.err, "kiv find: missing: "));
}

// Files of several chunks, the pattern straddling a chunk boundary, and bytes of every
// value; standard input streams the same way.
TEST_F(Find, FindsPatternsAcrossChunkBoundariesAndInBinaryData) {
  std::string big(3 << 20, 'a');
  const std::string binary = std::string("b\0\xff\r\nz", 6);
  big.replace((2 << 20) - 3, binary.size(), binary);
  file("big", big);
  const Run run = kiv({"find", "--hex", "62 00ff0d0a 7a", "big"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "big:" + std::to_string((2 << 20) - 3) + "\n");

  const Run piped = kiv({"find", "--hex", "62 00 ff 0d 0a 7a"}, big);
  EXPECT_EQ(piped.out, "(standard input):" + std::to_string((2 << 20) - 3) + "\n");

  const Run text = kiv({"find", "aab"}, big);
  EXPECT_EQ(text.out, "(standard input):" + std::to_string((2 << 20) - 5) + "\n");
}

#ifndef _WIN32
// The answer comes with the chunk that holds the pattern, while the FIFO's writer still keeps it
// open; the next file is searched from its own start.
TEST_F(Find, StreamsItsInput) {
  const HeldFifo fifo(m_directory.path() / "fifo",
                      "hay needle" + std::string((1u << 20) - 10, 'a'));
  file("second", "needle");
  const Run run = kiv({"find", "needle", "fifo", "second"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "fifo:4\nsecond:0\n");
}
#endif

TEST_F(Find, UsageErrors) {
  const Run odd = kiv({"find", "--hex", "abc"});
  EXPECT_EQ(odd.status, 2);
  EXPECT_TRUE(contains(odd.err, "--hex: 'abc' is not a sequence of hex byte pairs"));
  EXPECT_TRUE(contains(odd.err, "Usage: kiv find [OPTIONS] [PATTERN] [FILE...]"));

  const Run none = kiv({"find"});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(contains(none.err, "PATTERN is required"));

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"find", "-x"}, std::vector<std::string>{"find", "a", "-x", "b"},
        std::vector<std::string>{"find", "--nosuch", "a"}}) {
    const Run unknown = kiv(arguments);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(contains(unknown.err, "kiv find: unknown option '" +
                                          (arguments[1] == "a" ? arguments[2] : arguments[1]) +
                                          "'\n"));
  }
}

// Every report grep gives: each offset (-o, the occurrences of one pattern not overlapping), the
// count (-c, 0 included), the names of the files that hold one (-l), nothing (-q); several
// patterns (-e); the folders' files (-r). Exit statuses as grep's.
TEST_F(Find, ReportsAsGrepDoes) {
  file("one", "aaaa needle aa needle");
  file("two", "none");
  std::filesystem::create_directories(m_directory.path() / "tree" / "sub");
  file("tree/sub/deep", "a needle");
  file("tree/top", "needle");
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    int status;
  };
  const std::vector<Case> cases{
      {{"-o", "aa", "one", "two"}, "one:0\none:2\none:12\n", 0},
      {{"--all", "needle", "one"}, "one:5\none:15\n", 0},
      {{"-c", "aa", "one", "two"}, "one:3\ntwo:0\n", 0},
      {{"-c", "zz", "two"}, "two:0\n", 1},
      {{"-l", "needle", "one", "two", "one"}, "one\none\n", 0},
      {{"-q", "needle", "two", "one", "missing"}, "", 0},
      {{"-q", "zz", "two"}, "", 1},
      {{"-e", "ne", "-e", "aa", "one"}, "one:0\n", 0},
      {{"-o", "-e", "needle", "-e", "ne", "-e", "dle", "one"}, "one:5\none:8\none:15\none:18\n", 0},
      {{"-o", "-e", "-e", "one"}, "", 1},
      {{"-r", "needle", "tree"}, "tree/sub/deep:2\ntree/top:0\n", 0},
      {{"-o", "", "one"}, "one:0\n", 0},
      // "--" ends the options: what follows is an operand, "-" standard input.
      {{"needle", "two", "--", "-"}, "(standard input):2\n", 0},
      {{"-c", "--", "-e", "-"}, "(standard input):1\n", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"find"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const Run run = kiv(arguments, "a needle -e");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, c.status) << run.err;
  }
  const Run folder = kiv({"find", "needle", "tree"});
  EXPECT_EQ(folder.status, 2);
  EXPECT_TRUE(contains(folder.err, "kiv find: tree: is a directory"));
}

// Many occurrences, across chunk boundaries too, each once: a pattern of several chunks' worth of
// repeats, and a pattern that straddles every boundary.
TEST_F(Find, CountsEveryOccurrenceOfALargeInput) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "abcdefghij";
  file("big", text);
  const Run count = kiv({"find", "-c", "abc", "big"});
  EXPECT_EQ(count.out, "big:200000\n");
  const Run all = kiv({"find", "-o", "jabcdefghija", "big"});
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 99999);
  EXPECT_TRUE(contains(all.out, "big:9\nbig:29\n"));
  const Run pair = kiv({"find", "-c", "-e", "abcdefghijabcdefghij", "-e", "c", "big"});
  EXPECT_EQ(pair.out, "big:300000\n");
}

}  // namespace
}  // namespace KIV::Test
