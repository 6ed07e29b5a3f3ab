/*
 * Exercises ConfigurationFile from outside: each test writes a small text, builds an object from a
 * path or a stream, and compares what the lookups answer. Tests on streams pin down the line
 * format, number conversion and rejection, while tests on real files cover unreadable paths, line
 * ends, size and re-reading. Re-reading is where order matters: a test builds the object, replaces
 * the file under the same path, then makes the calls in a chosen order, because some calls read
 * the file again and others answer from what is stored. The last tests check that readers on other
 * threads see whole readings and that a large file gives the same result as its text from a
 * stream.
 */
#include "config/configuration_file.h"
#include "config/configuration_values.h"

#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using KIV::detail::ConfigurationFile;
using KIV::Test::TemporaryDirectory;
using Levels = std::map<std::string, int>;

namespace {

// The key debug stands both before any section and under Algorithms, with different values, and
// break stands only under Algorithms. A lookup that mixed up sections would therefore give a
// visibly wrong answer.
const char* const exampleFile =
    "; diagnostics set-up\n"
    "debug = 0\n"
    "debug_directory = 'out/logs' ; where files go\n"
    "[Algorithms]\n"
    "debug = 2\n"
    "break = 1\n";

// GoogleTest makes a new fixture object for each test, so every test has its own directory and no
// file is left over from another test.
class ConfigurationFileTest : public ::testing::Test {
protected:
  // Writes text as the file's bytes and returns its path.
  std::string write(const std::string& text) {
    // The name is fixed, so a second call replaces the content behind the path that an existing
    // ConfigurationFile was built from. The re-reading tests depend on this.
    KIV::Test::writeFile(m_directory.path() / "kiv.cfg", text);
    return m_directory.file("kiv.cfg");
  }

  TemporaryDirectory m_directory;
};

// Returns -99 when the lookup leaves its target untouched. The expectation does not end the test,
// so a failed lookup shows up here and usually again in the caller's comparison.
int intValue(const ConfigurationFile& file, const std::string& section, const std::string& key) {
  int value = -99;
  EXPECT_TRUE(file.getValue(section, key, value)) << section << "/" << key;
  return value;
}

// The start value serves as a marker: "unchanged" comes back when the lookup reports success but
// stores nothing, as WhiteSpaceOnlyValues expects.
std::string stringValue(const ConfigurationFile& file, const std::string& section,
                        const std::string& key) {
  std::string value = "unchanged";
  EXPECT_TRUE(file.getValue(section, key, value)) << section << "/" << key;
  return value;
}

}  // namespace

TEST_F(ConfigurationFileTest, ReadsTheExampleFile) {
  const ConfigurationFile file(write(exampleFile));
  ASSERT_TRUE(file.isValid());
  EXPECT_EQ(intValue(file, "", "debug"), 0);
  EXPECT_EQ(intValue(file, "Algorithms", "debug"), 2);
  EXPECT_EQ(stringValue(file, "", "debug_directory"), "out/logs");
  EXPECT_TRUE(file.hasKey("break"));
  // Section names are not keys, even when the section exists.
  EXPECT_FALSE(file.hasKey("Algorithms"));
  // The stale entry must be gone afterwards: getValues replaces the map's content instead of
  // adding to it. The second call below reuses the map for the same reason.
  Levels breaks{{"stale", 5}};
  EXPECT_EQ(file.getValues("break", breaks), 1u);
  EXPECT_EQ(breaks, (Levels{{"Algorithms", 1}}));
  EXPECT_EQ(file.getValues("debug", breaks), 2u);
  EXPECT_EQ(breaks, (Levels{{"", 0}, {"Algorithms", 2}}));
}

TEST_F(ConfigurationFileTest, MissingPairsLeaveTheTargetAlone) {
  const ConfigurationFile file(write(exampleFile));
  int number = 7;
  std::string text = "kept";
  // break exists only under Algorithms. A lookup in the unnamed section does not search the other
  // sections.
  EXPECT_FALSE(file.getValue("", "break", number));
  EXPECT_FALSE(file.getValue("Nowhere", "debug", text));
  // Section names are compared with case: algorithms is not Algorithms.
  EXPECT_FALSE(file.getValue("algorithms", "debug", number));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(text, "kept");
  Levels levels{{"stale", 5}};
  // With no match the count is 0 and the map is still emptied, unlike the single lookups, which
  // leave their target alone.
  EXPECT_EQ(file.getValues("absent", levels), 0u);
  EXPECT_TRUE(levels.empty());
}

TEST_F(ConfigurationFileTest, MissingFileOrDirectoryIsInvalidAndEmpty) {
  for (const std::string& path : {m_directory.file("absent.cfg"), m_directory.file("")}) {
    const ConfigurationFile file(path);
    EXPECT_FALSE(file.isValid()) << path;
    EXPECT_FALSE(file.hasKey("debug"));
  }
}

TEST_F(ConfigurationFileTest, EmptyFileIsValid) {
  const ConfigurationFile file(write(""));
  // Validity tells whether the reading succeeded, not whether it found any pairs.
  EXPECT_TRUE(file.isValid());
  Levels levels;
  EXPECT_EQ(file.getValues("debug", levels), 0u);
}

// Each text is read from a stream exactly as a file's bytes would be.
struct LineCase {
  const char* name;
  std::string text;
  // Compared exactly, so blanks inside the brackets belong to the name.
  std::string section;
  std::string key;
  std::string expected;  // the string lookup; "" for no such pair
};

TEST(ConfigurationText, LinesStoreWhatTheFormatSays) {
  // A line that starts with a bracket is a section line even if it holds an equals sign: [a]=b]]
  // loses the outer brackets and names a]=b. With a byte-order mark in front, [A] no longer starts
  // with a bracket and, having no equals sign, is skipped like free text, so the debug after it
  // lands in the unnamed section.
  const LineCase cases[] = {
      {"comment after the value", "debug = 1 ; note\n", "", "debug", "1"},
      {"comment line with =", "; debug = 1\n", "", "debug", ""},
      {"comment cuts inside quotes", "debug = \"1;2\"\n", "", "debug", "1"},
      {"hash line without =", "# just a remark\nx = 1\n", "", "x", "1"},
      {"free text", "hello world\nx = 1\n", "", "x", "1"},
      {"blanks inside brackets", "[ Algorithms ]\ndebug = 3\n", " Algorithms ", "debug", "3"},
      {"doubled brackets", "[[Algorithms]]\ndebug = 3\n", "Algorithms", "debug", "3"},
      {"unclosed bracket", "[Algorithms\ndebug = 3\n", "Algorithms", "debug", "3"},
      {"brackets and = in the name", "[a]=b]]\ndebug = 3\n", "a]=b", "debug", "3"},
      {"[] returns to the unnamed section", "[A]\n[]\ndebug = 3\n", "", "debug", "3"},
      {"[ alone names the unnamed section", "[A]\n[\ndebug = 3\n", "", "debug", "3"},
      {"tab before = stays in the key", "debug\t= 1\n", "debug\t", "", ""},
      {"tab before = is not found as debug", "debug\t= 1\n", "", "debug", ""},
      {"tab before = stored with the tab", "debug\t= 1\n", "", "debug\t", "1"},
      {"blanks and tabs around the line", " \t debug = 1 \t\n", "", "debug", "1"},
      {"== is one separator", "debug == 4\n", "", "debug", "4"},
      {"second value wins", "debug = 1\ndebug = 2\n", "", "debug", "2"},
      {"sections merge", "[A]\na = 1\n[B]\nb = 2\n[A]\nc = 3\n", "A", "a", "1"},
      {"quoted blank gives the first word", "dir = 'my logs'\n", "", "dir", "my"},
      {"no final line feed", "debug = 5", "", "debug", "5"},
      {"a byte-order mark spoils the section line", "\xEF\xBB\xBF[A]\ndebug = 6\n", "", "debug",
       "6"},
      {"a byte-order mark joins the first key",
       "\xEF\xBB\xBF"
       "debug = 7\n",
       "",
       "\xEF\xBB\xBF"
       "debug",
       "7"},
      {"bytes are not trimmed as blanks", "k = \xA0v\n", "", "k", "\xA0v"},
  };
  for (const LineCase& c : cases) {
    std::istringstream text(c.text);
    const ConfigurationFile file(text);
    EXPECT_TRUE(file.isValid()) << c.name;
    // Starts empty and must stay empty when the pair is absent, so the comparison with expected
    // also checks that a failed lookup writes nothing.
    std::string value;
    const bool found = file.getValue(c.section, c.key, value);
    EXPECT_EQ(found, !c.expected.empty()) << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
  }
}

TEST(ConfigurationText, MalformedKeyValueLinesRejectTheFile) {
  // A hash does not start a comment: "# debug = 1" has an equals sign and so is judged as a pair,
  // with two words for a key. In the last entry the first line is good once its comment is cut,
  // and the second one, with two words as its value, causes the rejection.
  const char* const lines[] = {
      "debug =", "debug = 1 2", "a = b = c", "# debug = 1", "debug = \"\"",          "debug = ''",
      "= 1",     "=",           "\"\" = 1",  "debug # = 1", "debug = 1 ;\n x = y z",
  };
  for (const char* line : lines) {
    // The bad line sits between two good ones to show where reading ends: kept is stored before
    // it, later is never reached.
    std::istringstream text(std::string("kept = 1\n") + line + "\nlater = 2\n");
    const ConfigurationFile file(text);
    EXPECT_FALSE(file.isValid()) << line;
    EXPECT_TRUE(file.hasKey("kept")) << line;
    EXPECT_FALSE(file.hasKey("later")) << line;
  }
}

TEST(ConfigurationText, IntegerConversion) {
  struct Case {
    const char* text;
    int expected;
  };
  // Conversion takes the leading number and ignores the rest, so 0x10 stops at the x and gives 0,
  // and text without digits gives 0. Numbers out of range are held at the nearest limit:
  // 2147483648 becomes INT_MAX. A value of only a tab counts as found but leaves the target alone,
  // hence the -99 that intValue started with.
  const Case cases[] = {
      {"42", 42},
      {"-7", -7},
      {"+8", 8},
      {"abc", 0},
      {"7abc", 7},
      {"0x10", 0},
      {"\"\t 12\"", 12},
      {"-", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
      {"'\t'", -99},
      {"1.5", 1},
  };
  for (const Case& c : cases) {
    std::istringstream text(std::string("v = ") + c.text + "\n");
    const ConfigurationFile file(text);
    EXPECT_EQ(intValue(file, "", "v"), c.expected) << c.text;
  }
}

TEST(ConfigurationText, WhiteSpaceOnlyValues) {
  std::istringstream text("[S]\nv = \"\t\"\n");
  const ConfigurationFile file(text);
  EXPECT_EQ(stringValue(file, "S", "v"), "unchanged");
  Levels levels;
  // The map needs a number for each section that has the key, so a blank value counts and is
  // entered as 0, where a single lookup would leave its target unchanged.
  EXPECT_EQ(file.getValues("v", levels), 1u);
  EXPECT_EQ(levels, (Levels{{"S", 0}}));
}

TEST_F(ConfigurationFileTest, CarriageReturnLineFeedReadsAsLineFeed) {
  const ConfigurationFile file(
      write("debug = 0\r\n[Algorithms]\r\ndebug = 2\r\nname = 'a b'\r\nlast = x\r"));
  ASSERT_TRUE(file.isValid());
  Levels levels;
  EXPECT_EQ(file.getValues("debug", levels), 2u);
  EXPECT_EQ(levels, (Levels{{"", 0}, {"Algorithms", 2}}));
  EXPECT_FALSE(file.hasKey("debug\r"));
  EXPECT_EQ(stringValue(file, "Algorithms", "name"), "a");
  // A carriage return with no line feed after it is part of the value; the lookup skips it.
  EXPECT_EQ(stringValue(file, "Algorithms", "last"), "x");
}

TEST_F(ConfigurationFileTest, DynamicReadingFollowsTheFile) {
  const std::string path = write("dynamic_configuration = 1\ndebug = 1\nold = 1\n");
  const ConfigurationFile file(path);
  ASSERT_TRUE(file.isValid());
  EXPECT_EQ(intValue(file, "", "debug"), 1);

  write("dynamic_configuration = 1\ndebug = 2\n[A]\nnew = 3\n");
  Levels levels;
  // hasKey and getValues answer from the last reading, so the replaced file does not show yet.
  // These checks must come before the next intValue, whose getValue reads the file again.
  EXPECT_FALSE(file.hasKey("new"));
  EXPECT_EQ(file.getValues("debug", levels), 1u);
  EXPECT_EQ(levels, (Levels{{"", 1}}));
  EXPECT_EQ(intValue(file, "", "debug"), 2);
  // The getValue just above brought in the new text, so the same question now has another answer.
  EXPECT_TRUE(file.hasKey("new"));
  // The new text no longer has this line. A re-reading adds and overwrites pairs but does not
  // remove those that are gone.
  EXPECT_EQ(intValue(file, "", "old"), 1);

  // A rejected reading keeps what it stored before the bad line and leaves the object valid.
  write("debug = 4\nbad = 1 2\ndebug = 5\n");
  EXPECT_EQ(intValue(file, "", "debug"), 4);
  EXPECT_TRUE(file.isValid());

  ASSERT_TRUE(std::filesystem::remove(path));
  // With the file removed, the re-reading fails and the lookup answers from the stored pairs.
  EXPECT_EQ(intValue(file, "A", "new"), 3);
  EXPECT_EQ(intValue(file, "", "debug"), 4);
}

TEST_F(ConfigurationFileTest, DynamicReadingStopsOnlyWhenTheFileSaysSo) {
  const std::string path = write("dynamic_configuration = 1\ndebug = 1\n");
  const ConfigurationFile file(path);
  // Removing the line keeps the stored 1: re-reading goes on.
  write("debug = 2\n");
  EXPECT_EQ(intValue(file, "", "debug"), 2);
  write("dynamic_configuration = 0\ndebug = 3\n");
  // This lookup still reads the file, and so takes both the 3 and the 0 that ends re-reading.
  EXPECT_EQ(intValue(file, "", "debug"), 3);
  write("dynamic_configuration = 1\ndebug = 4\n");
  // Stays 3: nothing reads the file any more, so the 1 written back into it goes unnoticed.
  EXPECT_EQ(intValue(file, "", "debug"), 3);
}

TEST(ConfigurationText, DynamicFlagIsOnOnlyForTheNumberOne) {
  struct Case {
    const char* value;
    bool dynamic;
  };
  // The flag is converted like any integer, so 1x counts as 1. 4294967297 is 2 to the power of 32
  // plus 1: cut to 32 bits it would be 1, but it is held at INT_MAX and leaves the flag off.
  const Case cases[] = {{"1", true},     {"+1", true},         {"01", true},  {"1x", true},
                        {"0", false},    {"2", false},         {"-1", false}, {"yes", false},
                        {"'\t'", false}, {"4294967297", false}};
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    const std::string path = directory.file("kiv.cfg");
    KIV::Test::writeFile(path, std::string("dynamic_configuration = ") + c.value + "\ndebug = 1\n");
    const ConfigurationFile file(path);
    // The second text has no flag, so only the first reading decides: the lookup gives 2 if the
    // object reads again and 1 if not.
    KIV::Test::writeFile(path, "debug = 2\n");
    EXPECT_EQ(intValue(file, "", "debug"), c.dynamic ? 2 : 1) << c.value;
  }
}

TEST(ConfigurationText, DynamicFlagOfAnotherSectionIsIgnored) {
  TemporaryDirectory directory;
  const std::string path = directory.file("kiv.cfg");
  KIV::Test::writeFile(path, "[A]\ndynamic_configuration = 1\ndebug = 1\n");
  const ConfigurationFile file(path);
  KIV::Test::writeFile(path, "[A]\ndebug = 2\n");
  // Only the flag in the unnamed section counts, so the 2 now in the file is not seen.
  EXPECT_EQ(intValue(file, "A", "debug"), 1);
}

TEST(ConfigurationText, StreamObjectsAreNeverReadAgain) {
  std::istringstream text("dynamic_configuration = 1\ndebug = 1\n");
  const ConfigurationFile file(text);
  // The text sets the flag, but a stream object has no path to go back to. The lookup must neither
  // lose the value nor make the object invalid.
  EXPECT_EQ(intValue(file, "", "debug"), 1);
  EXPECT_TRUE(file.isValid());
}

TEST_F(ConfigurationFileTest, OnlyARegularFileWithinTheBoundIsRead) {
  std::vector<std::string> unreadable{m_directory.file("")};
#ifdef _WIN32
  unreadable.push_back("NUL");
#else
  unreadable.push_back("/dev/null");
  unreadable.push_back("/dev/zero");
  // Opening a FIFO for reading would wait for a writer; it is refused at once instead.
  const std::string fifo = m_directory.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  unreadable.push_back(fifo);
#endif
  // Sparse: no disk is written, and the reader must not read it to find out.
  const std::filesystem::path huge = m_directory.path() / "huge.cfg";
  // The file starts with a good pair, so hasKey below would find debug if even the beginning had
  // been read. It is then extended to one byte over the limit.
  KIV::Test::writeFile(huge, "debug = 1\n");
  std::filesystem::resize_file(huge, KIV::detail::kMaxConfigurationBytes + 1);
  unreadable.push_back(KIV::Test::utf8Path(huge));
  for (const std::string& path : unreadable) {
    const ConfigurationFile file(path);
    EXPECT_FALSE(file.isValid()) << path;
    EXPECT_FALSE(file.hasKey("debug")) << path;
  }
}

TEST_F(ConfigurationFileTest, AReadingOfUnchangedBytesChangesNothing) {
  const std::string text = "dynamic_configuration = 1\ndebug = 1\n";
  const std::string path = write(text);
  const ConfigurationFile file(path);
  ASSERT_TRUE(file.rereads());
  // Construction reads a piece at a time and keeps no bytes: the first reading after it does.
  file.reread();
  const auto first = file.values();
  // Equal bytes are recognised and reported as no change.
  EXPECT_FALSE(file.reread());
  EXPECT_EQ(file.values(), first);

  write(text + "[A]\ndebug = 2\n");
  EXPECT_TRUE(file.reread());
  EXPECT_EQ(intValue(file, "A", "debug"), 2);
  // What a caller holds does not change under it.
  EXPECT_EQ(first->find("A", "debug"), nullptr);
  // The new bytes have been taken in by now, so a further reading finds no difference.
  EXPECT_FALSE(file.reread());
}

// Each version names a section of its own and drops the one before, and sets the global level:
// every section ever read keeps its last value, the file's own values win, and a section that
// comes back takes its new value, however the removed lines were put behind the readings.
TEST_F(ConfigurationFileTest, RemovedLinesOfManyVersionsKeepTheirLastValues) {
  // The section name repeats every 300 versions: versions 100, 400, 700 and 1000 all write Run100.
  // Each name thus comes back several times after having been dropped.
  const auto version = [](int n) {
    return "dynamic_configuration = 1\ndebug = " + std::to_string(n) + "\n[Run" +
           std::to_string(n % 300) + "]\ndebug = " + std::to_string(n) + "\n";
  };
  const std::string path = write(version(0));
  const ConfigurationFile file(path);
  constexpr int kVersions = 1000;
  for (int n = 1; n <= kVersions; ++n) {
    write(version(n));
    ASSERT_TRUE(file.reread());
  }
  EXPECT_EQ(intValue(file, "", "debug"), kVersions);
  Levels expected{{"", kVersions}};
  for (int run = 0; run < 300; ++run) {
    // The greatest version up to 1000 that wrote this section. For run 101: 899 % 300 is 299, and
    // 1000 - 299 gives 701, which is indeed 101 modulo 300.
    const int last = kVersions - (kVersions - run) % 300;
    expected["Run" + std::to_string(run)] = last;
    EXPECT_EQ(intValue(file, "Run" + std::to_string(run), "debug"), last) << run;
  }
  Levels levels;
  // The 300 Run sections and the unnamed one.
  EXPECT_EQ(file.getValues("debug", levels), 301u);
  EXPECT_EQ(levels, expected);
  EXPECT_TRUE(file.hasKey("debug"));
  EXPECT_TRUE(file.rereads());
}

TEST_F(ConfigurationFileTest, LookupsOnManyThreadsWhileTheFileIsReplacedSeeWholeReadings) {
  // Each version holds its number twice; a reading seen half done would show two numbers.
  const auto version = [](int n) {
    const std::string v = std::to_string(n);
    return "dynamic_configuration = 1\n[a]\ndebug = " + v + "\n[b]\ndebug = " + v + "\n";
  };
  const std::string path = write(version(1));
  const ConfigurationFile file(path);
  constexpr int kVersions = 200;
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        // Both lookups must use this one result. Calling values() for each could fall on either
        // side of a re-reading and count a mismatch that is none.
        const auto values = file.values();
        const std::string_view* a = values->find("a", "debug");
        const std::string_view* b = values->find("b", "debug");
        if (a == nullptr || b == nullptr || *a != *b) ++mismatches;
        int level = 0;
        // getValue is what makes the object read the file again, so the four threads re-read while
        // they compare.
        if (!file.getValue("a", "debug", level) || level < 1 || level > kVersions) ++mismatches;
      }
    });
  }
  const std::filesystem::path next = m_directory.path() / "next.cfg";
  for (int n = 2; n <= kVersions; ++n) {
    // Written in full under another name and then renamed over the path, so that no reader opens a
    // half-written version.
    KIV::Test::writeFile(next, version(n));
    // Windows refuses to replace a file while a reader has it open: try again.
    std::error_code error;
    for (int attempt = 0; attempt < 10000; ++attempt) {
      std::filesystem::rename(next, path, error);
      if (!error) break;
      std::this_thread::yield();
    }
    if (error) {
      ADD_FAILURE() << error.message();
      // Leaves the loop instead of the test: the readers still have to be stopped and joined,
      // since destroying a joinable std::thread ends the program.
      break;
    }
  }
  // Must come before the joins, as the readers loop until they see it.
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(intValue(file, "b", "debug"), kVersions);
}

TEST_F(ConfigurationFileTest, AFileOfManyPiecesReadsAsTheSameTextFromAStream) {
  // Over 1 MiB, so that the file arrives in pieces and lines cross their ends.
  std::string text = "dynamic_configuration = 0\n";
  for (int s = 0; text.size() < (std::size_t{3} << 20); ++s) {
    // Carriage returns end only the section lines, so both kinds of line end occur throughout.
    // With a five-digit number a block takes 58 bytes, which gives about 54000 sections in 3 MiB.
    text += "[Module" + std::to_string(s) + "::Part]\r\ndebug = " + std::to_string(s % 7) +
            "\ndir = 'x y'\n; remark " + std::to_string(s) + "\n";
  }
  const ConfigurationFile file(write(text));
  std::istringstream stream(text);
  const ConfigurationFile expected(stream);
  ASSERT_TRUE(file.isValid());
  Levels fromFile;
  Levels fromStream;
  EXPECT_EQ(file.getValues("debug", fromFile), expected.getValues("debug", fromStream));
  EXPECT_EQ(fromFile, fromStream);
  // Guards the comparison above, which two empty or cut-off maps would also pass.
  EXPECT_GT(fromFile.size(), 30000u);
  EXPECT_EQ(stringValue(file, "Module12345::Part", "dir"), "x");
}
