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
      {"utf8", "utf16be", "h\xc3\xa9", std::string("\0h\0\xe9", 4)},
      {"utf16be", "utf8", std::string("\xd8\x3d\xde\x00", 4), "\xf0\x9f\x98\x80"},
      // UTF-16 reads its byte-order mark (big-endian without one) and writes one, little-endian.
      {"utf16", "utf8",
       std::string("\xff\xfe"
                   "a\0",
                   4),
       "a"},
      {"utf16", "utf8", std::string("\xfe\xff\0a", 4), "a"},
      {"utf16", "utf8", std::string("\0a", 2), "a"},
      {"utf8", "utf16", "h\xc3\xa9", std::string("\xff\xfeh\0\xe9\0", 6)},
      {"utf8", "utf16", "", ""},
      // Windows-1252: the euro sign and its neighbours where Latin-1 has control codes.
      {"windows1252", "utf8", "\x80\x85\x9f\xe9", "\xe2\x82\xac\xe2\x80\xa6\xc5\xb8\xc3\xa9"},
      {"utf8", "cp1252", "\xe2\x82\xac\xc5\xb8\xc3\xa9", "\x80\x9f\xe9"},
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
      {"utf8", "utf16le", "ok\xed\xa0\x80", "invalid UTF-8 sequence at byte offset 2 (standard"},
      {"utf16le", "utf8",
       std::string("a\0\0\xd8"
                   "b\0",
                   6),
       "invalid UTF-16LE sequence at byte offset 2"},
      {"utf16le", "utf8", std::string("a\0\0\xdc", 4),
       "invalid UTF-16LE sequence at byte offset 2"},
      {"utf16le", "utf8", std::string("a\0b", 3), "incomplete UTF-16 code unit at byte offset 2"},
      {"utf16", "utf8",
       std::string("\xff\xfe"
                   "a\0\0\xdc",
                   6),
       "invalid UTF-16LE sequence at byte offset 4"},
      {"cp1252", "utf8", "ab\x81", "invalid Windows-1252 sequence at byte offset 2"},
      {"utf8", "windows-1252", "a\xc2\x81",
       "the character at byte offset 1 has no Windows-1252 form"},
      {"utf8", "utf8", "a\xed\xa0\x80", "invalid UTF-8 sequence at byte offset 1 (standard UTF-8"},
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

// The input is read in chunks of 256 KiB, four to a MiB: characters of every length straddle the
// chunk boundaries at every offset, and the offsets of faults far into the input are exact.
TEST_F(Convert, ChunkBoundariesSplitNoCharacterAndMoveNoOffset) {
  std::string utf8;
  while (utf8.size() < (3u << 20) + 100) utf8 += "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  file("in", utf8);
  ASSERT_EQ(kiv({"convert", "--from", "utf8", "--to", "utf16le", "in", "-o", "wide"}).status, 0);
  ASSERT_EQ(kiv({"convert", "--from", "utf16le", "--to", "utf8", "wide", "-o", "back"}).status, 0);
  EXPECT_TRUE(read("back") == utf8);

  const std::size_t mib = 1u << 20;
  struct Case {
    std::string from;
    std::size_t offset;  // where the fault is placed in a run of 'a' (UTF-16LE: "a\0")
    std::string fault;
    std::string message;
  };
  const std::vector<Case> cases{
      {"utf8", mib, "\xff", "invalid UTF-8 sequence at byte offset 1048576"},
      // A lead byte that ends the first chunk, its continuation wrong in the second.
      {"utf8", mib - 1, "\xe2\x28", "invalid UTF-8 sequence at byte offset 1048575"},
      {"utf8", 3 * mib + 5, "\xc0\x80", "invalid UTF-8 sequence at byte offset 3145733"},
      // A surrogate pair across the boundary is whole; an unpaired half is not.
      {"utf16le", mib - 2, std::string("\x3d\xd8\x41\x00", 4),
       "invalid UTF-16LE sequence at byte offset 1048574"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string unit = c.from == "utf8" ? "a" : std::string("a\0", 2);
    std::string input;
    while (input.size() < c.offset) input += unit;
    file("in", input + c.fault + input);
    const Run run = kiv({"convert", "--from", c.from, "--to", "utf8", "in", "-o", "out"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.err, c.message));
  }
  std::string pair;
  while (pair.size() < mib - 2) pair += std::string("a\0", 2);
  file("in", pair + std::string("\x3d\xd8\x00\xde", 4));
  EXPECT_EQ(kiv({"convert", "--from", "utf16le", "--to", "utf8", "in", "-o", "out"}).status, 0);
  EXPECT_EQ(read("out").substr(read("out").size() - 4), "\xf0\x9f\x98\x80");
}

#ifndef _WIN32
// A fault near the start is reported once its chunk is read, not after all of the input: the
// FIFO's writer keeps it open after a first chunk, and the tool ends before it closes.
TEST_F(Convert, StreamsItsInput) {
  const HeldFifo fifo(m_directory.path() / "fifo", "ab\xff" + std::string((1u << 20) - 3, 'a'));
  const Run run = kiv({"convert", "--from", "utf8", "--to", "latin1", "fifo", "-o", "out"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "invalid UTF-8 sequence at byte offset 2"));
  EXPECT_FALSE(exists("out"));
}
#endif

// The spellings of iconv and others, its -f, -t and -l, and standard UTF-8 by default, where
// --extended accepts the library's extended form.
TEST_F(Convert, TakesCommonSpellingsAndStandardUtf8ByDefault) {
  const Run list = kiv({"convert", "-l"});
  EXPECT_EQ(list.status, 0);
  for (const std::string name :
       {"UTF-8", "UTF-16 ", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "WINDOWS-1252", "CP1252"})
    EXPECT_TRUE(contains(list.out, name));
  const Run unknown = kiv({"convert", "-f", "ebcdic", "-t", "utf8"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(contains(unknown.err, "--from: unknown encoding 'ebcdic' (kiv convert -l lists"));
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"ISO-8859-1", "UTF-8"}, {"latin1", "utf-8"}, {"iso_8859-1", "Utf8"}}) {
    SCOPED_TRACE(from + " " + to);
    const Run run = kiv({"convert", "-f", from, "-t", to}, "caf\xe9");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "caf\xc3\xa9");
  }
  EXPECT_EQ(kiv({"convert", "-f", "UTF-16LE", "-t", "UTF-8"}, std::string("h\0i\0", 4)).out, "hi");

  struct Case {
    std::string input;
    std::size_t offset;
  };
  const std::vector<Case> forbidden{
      {"ab\xed\xa0\x80", 2},               // a surrogate
      {"a\xf4\x90\x80\x80", 1},            // U+110000
      {"\xf8\x88\x80\x80\x80", 0},         // a five-byte form
      {"abc\xfc\x84\x80\x80\x80\x80", 3},  // a six-byte form
  };
  for (const Case& c : forbidden) {
    SCOPED_TRACE(c.offset);
    const Run extended = kiv({"convert", "-f", "utf8", "-t", "utf8", "--extended"}, c.input);
    EXPECT_EQ(extended.status, 0);
    EXPECT_EQ(extended.out, c.input);
    for (const bool strict : {false, true}) {
      std::vector<std::string> arguments{"convert", "-f", "utf8", "-t", "utf8"};
      if (strict) arguments.push_back("--strict");
      const Run standard = kiv(arguments, c.input);
      EXPECT_EQ(standard.status, 2);
      EXPECT_EQ(standard.out, "");
      EXPECT_TRUE(contains(standard.err, "invalid UTF-8 sequence at byte offset " +
                                             std::to_string(c.offset) + " (standard UTF-8 has"));
    }
  }
  // The extended form reads what UTF-16 cannot hold.
  const Run wide = kiv({"convert", "-f", "utf8", "-t", "utf16le", "--extended"}, "ok\xed\xa0\x80");
  EXPECT_EQ(wide.status, 2);
  EXPECT_TRUE(contains(wide.err, "the character at byte offset 2 has no UTF-16LE form"));
  const Run edge = kiv({"convert", "-f", "utf8", "-t", "utf16le"},
                       "\xed\x9f\xbf\xf4\x8f\xbf\xbf");  // U+D7FF, U+10FFFF
  EXPECT_EQ(edge.status, 0) << edge.err;
  EXPECT_EQ(edge.out, std::string("\xff\xd7\xff\xdb\xff\xdf", 6));
}

TEST_F(Convert, AMissingInputIsNamed) {
  const Run run = kiv({"convert", "--from", "utf8", "--to", "latin1", "missing.txt", "-o", "out"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "missing.txt: "));
  EXPECT_FALSE(exists("out"));
}

}  // namespace
}  // namespace KIV::Test
