#include "tools/kiv_tool.h"

namespace KIV::Test {
namespace {

using Convert = KivTool;

TEST_F(Convert, ConvertsBetweenTheThreeEncodings) {
  struct Case {
    std::string from, to, input, output;
  };
  const std::vector<Case> cases{
      {"latin1", "utf8", "caf\xe9", "caf\xc3\xa9"},
      {"utf8", "latin1", "caf\xc3\xa9", "caf\xe9"},
      {"utf8", "utf16le", "h\xc3\xa9", std::string("h\0\xe9\0", 4)},
      {"utf8", "utf16le", "\xf0\x9f\x98\x80", std::string("\x3d\xd8\x00\xde", 4)},
      {"utf16le", "utf8", std::string("\x3d\xd8\x00\xde", 4), "\xf0\x9f\x98\x80"},
      {"utf16le", "latin1", std::string("a\0\xff\0", 4), "a\xff"},
      // The six-byte form of UTF-8 passes unchanged.
      {"utf8", "utf8", "\xfc\x84\x80\x80\x80\x80", "\xfc\x84\x80\x80\x80\x80"},
      // Zero characters are characters like any other.
      {"latin1", "utf16le", std::string("a\0b", 3), std::string("a\0\0\0b\0", 6)},
      {"utf16le", "utf8", std::string("\0\0", 2), std::string("\0", 1)},
      {"utf8", "utf16le", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " to " + c.to + ": " + c.input);
    file("in", c.input);
    const Run run = kiv({"convert", "--from", c.from, "--to", c.to, "in", "-o", "out"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read("out"), c.output);
  }
}

TEST_F(Convert, ReadsStandardInputAndWritesStandardOutput) {
  const Run run = kiv({"convert", "--from", "latin1", "--to", "utf8"}, "caf\xe9 cr\xe8me");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "caf\xc3\xa9 cr\xc3\xa8me");
}

// Characters that straddle the pieces the input is converted in come through whole.
TEST_F(Convert, LongInputsConvertWhole) {
  std::string utf8;
  std::string latin1;
  for (int i = 0; i < 50000; ++i) {
    utf8 += "a\xc3\xa9";
    latin1 += "a\xe9";
  }
  file("in", utf8);
  EXPECT_EQ(kiv({"convert", "--from", "utf8", "--to", "latin1", "in", "-o", "out"}).status, 0);
  EXPECT_EQ(read("out"), latin1);
}

// The message names the byte offset of the first fault in the input; nothing is written, and
// an output file that existed keeps its content.
TEST_F(Convert, FaultsNameTheirByteOffsetAndLeaveNoOutput) {
  struct Case {
    std::string from, to, input, message;
  };
  const std::vector<Case> cases{
      {"utf8", "utf16le", "ab\xc3\xa9\x80", "invalid UTF-8 sequence at byte offset 4"},
      {"utf8", "utf8", "abc\xc3", "invalid UTF-8 sequence at byte offset 3"},
      {"utf8", "utf8", "\xc0\x80", "invalid UTF-8 sequence at byte offset 0"},
      {"utf8", "latin1", std::string(100000, 'a') + "\xfe",
       "invalid UTF-8 sequence at byte offset 100000"},
      {"utf8", "latin1", "x\xe2\x82\xac", "the character at byte offset 1 has no Latin-1 form"},
      {"utf8", "utf16le", "ok\xed\xa0\x80", "the character at byte offset 2 has no UTF-16LE form"},
      {"utf16le", "utf8",
       std::string("a\0\0\xd8"
                   "b\0",
                   6),
       "invalid UTF-16LE sequence at byte offset 2"},
      {"utf16le", "utf8", std::string("a\0\0\xdc", 4),
       "invalid UTF-16LE sequence at byte offset 2"},
      {"utf16le", "utf8", std::string("a\0b", 3), "incomplete UTF-16 code unit at byte offset 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    file("in", c.input);
    file("out", "earlier");
    const Run run = kiv({"convert", "--from", c.from, "--to", c.to, "in", "-o", "out"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.err, c.message));
    EXPECT_EQ(read("out"), "earlier");
    EXPECT_FALSE(exists("out.kiv-partial"));

    const Run piped = kiv({"convert", "--from", c.from, "--to", c.to}, c.input);
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.out, "");
  }
}

TEST_F(Convert, AMissingInputIsNamed) {
  const Run run = kiv({"convert", "--from", "utf8", "--to", "latin1", "missing.txt", "-o", "out"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "missing.txt: "));
  EXPECT_FALSE(exists("out"));
}

}  // namespace
}  // namespace KIV::Test
