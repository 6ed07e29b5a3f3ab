#include "tools/kiv_tool.h"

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

  const Run some = kiv({"find", "needle", "none", "one"});
  EXPECT_EQ(some.status, 1);
  EXPECT_EQ(some.out, "one:3\n");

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
  EXPECT_TRUE(contains(odd.err, "Usage: kiv find [OPTIONS] PATTERN [FILE...]"));

  const Run none = kiv({"find"});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(contains(none.err, "PATTERN is required"));
}

}  // namespace
}  // namespace KIV::Test
