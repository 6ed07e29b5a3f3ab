#include "tools/kiv_tool.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace KIV::Test {
namespace {

using Config = KivTool;

TEST_F(Config, CheckListsSectionsKeysAndValuesOfAnAcceptedFile) {
  // The file mixes what must be tolerated: CRLF line ends, comments, quotes, a line without "=", a
  // doubled "=", and "[]", which returns to the global section.
  file("kiv.cfg",
       "; diagnostics set-up\r\n"
       "debug = 0\r\n"
       "debug_directory = 'out/logs' ; where files go\r\n"
       "free text is ignored\r\n"
       "[Algorithms]\r\n"
       "debug = 2\r\n"
       "break = 1\r\n"
       "[]\r\n"
       "debug == 3\r\n"
       "dynamic_configuration = 1\r\n");
  const Run run = kiv({"config", "check", "kiv.cfg"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The global debug is given twice, as 0 and then as 3: the later value wins but keeps the key's
  // first place in the list. The 2 under [Algorithms] stays separate.
  EXPECT_EQ(run.out,
            "kiv.cfg: accepted\n"
            "[] (global)\n"
            "  debug = 3\n"
            "  debug_directory = out/logs\n"
            "  dynamic_configuration = 1\n"
            "[Algorithms]\n"
            "  debug = 2\n"
            "  break = 1\n"
            "read again before every lookup: yes\n");
}

// Sections met again after others, sections of more keys than are searched in place, keys set
// again, values the reader joins from quoted pieces and bytes that need escaping: the listing
// still holds each section once, in the order sections first appear, each key once in the order
// keys first appear, with its last value. Expected here by a plain model of that rule.
TEST_F(Config, CheckListsRevisitedSectionsAndRepeatedKeysInOrderOfFirstAppearance) {
  using Keys = std::vector<std::pair<std::string, std::string>>;
  std::vector<std::pair<std::string, Keys>> model;
  const auto set = [&](const std::string& section, const std::string& key,
                       const std::string& value) {
    auto s = std::find_if(model.begin(), model.end(), [&](auto& m) { return m.first == section; });
    if (s == model.end()) s = model.insert(model.end(), {section, {}});
    auto k =
        std::find_if(s->second.begin(), s->second.end(), [&](auto& m) { return m.first == key; });
    if (k == s->second.end()) k = s->second.insert(s->second.end(), {key, {}});
    k->second = value;
  };
  std::string text;
  for (int block = 0; block < 200; ++block) {
    const int s = block * 7 % 50;
    const std::string section = s == 0 ? "" : "s" + std::to_string(s) + (s % 10 == 3 ? "\x1b" : "");
    text += "[" + section + "]\n";
    for (int j = 0; j <= block % 23; ++j) {
      const std::string key = "k" + std::to_string((block + j) % 30);
      const std::string number = std::to_string(block);
      if (j % 5 == 0) {
        text += key + " = 'a'\"" + number + "\"\n";
        set(section, key, "a" + number);
      } else {
        text += key + " = v" + number + (j % 7 == 3 ? "\x7f" : "") + "\n";
        set(section, key, "v" + number + (j % 7 == 3 ? "\\x7f" : ""));
      }
    }
  }
  std::string expected = "kiv.cfg: accepted\n";
  for (const auto& [section, keys] : model) {
    std::string shown = section;
    if (!shown.empty() && shown.back() == '\x1b')
      shown = shown.substr(0, shown.size() - 1) + "\\x1b";
    expected += "[" + shown + (section.empty() ? "] (global)\n" : "]\n");
    for (const auto& [key, value] : keys) expected += "  " + key + " = " + value + "\n";
  }
  expected += "read again before every lookup: no\n";
  file("kiv.cfg", text);
  const Run run = kiv({"config", "check", "kiv.cfg"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

// Each way a key-value line can reject the whole file, named with its line number.
TEST_F(Config, CheckNamesTheRejectingLineAndWhy) {
  struct Case {
    std::string line, why;
  };
  const std::vector<Case> cases{
      {"debug =", "the key 'debug' has no value"},
      {"debug = \"\"", "the key 'debug' has no value"},
      {"debug = 1 2", "the line splits into 3 parts ('debug', '1', '2')"},
      {"a = b = c", "the line splits into 3 parts ('a', 'b', 'c')"},
      {"# debug = 1", "the line holds \"=\" but gives no key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Two lines and an empty one come first, so the tested line is number 4, as the message must
    // say; the empty line counts.
    file("kiv.cfg", "debug = 0\n[Algorithms]\n\n" + c.line + "\ntrace = 1\n");
    const Run run = kiv({"config", "check", "kiv.cfg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, "kiv.cfg:4: the file is rejected: " + c.why));
    EXPECT_TRUE(contains(run.err, "\n  " + c.line + "\n"));
  }
}

TEST_F(Config, CheckWarnsOfAByteOrderMarkAndFailsOnAMissingFile) {
  file("bom.cfg", "\xef\xbb\xbf[Algorithms]\ndebug = 1\n");
  const Run bom = kiv({"config", "check", "bom.cfg"});
  EXPECT_EQ(bom.status, 0);
  EXPECT_TRUE(contains(bom.err, "bom.cfg:1: warning: the file begins with a byte-order mark"));
  EXPECT_TRUE(contains(bom.out, "[] (global)\n  debug = 1\n"));

  const Run missing = kiv({"config", "check", "missing.cfg"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(contains(missing.err, "kiv config check: missing.cfg: "));
}

// A key with a NUL byte in it is another key to the library than the key before the NUL; echoed
// bytes never reach the terminal raw, and long tokens are cut.
TEST_F(Config, CheckShowsControlBytesEscapedAndCutsLongTokens) {
  const std::string longValue(200, 'v');
  file("kiv.cfg",
       std::string("debug\0x", 7) + " = 3\ndebug = 1\n[\x1b[31m]\nk = " + longValue + "\n");
  const Run run = kiv({"config", "check", "kiv.cfg"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Both keys are listed, the NUL shown as \0. Of the 200 characters of the value, 80 remain,
  // followed by an ellipsis in UTF-8. The last line says "no" because this file does not set
  // dynamic_configuration.
  EXPECT_EQ(run.out,
            "kiv.cfg: accepted\n[] (global)\n  debug\\0x = 3\n  debug = 1\n[\\x1b[31m]\n  k = " +
                std::string(80, 'v') + "\xe2\x80\xa6\nread again before every lookup: no\n");

  file("bad.cfg", "a = \x1b[2J\x07 " + std::string(100000, 'x') + "\n");
  const Run rejected = kiv({"config", "check", "bad.cfg"});
  EXPECT_EQ(rejected.status, 1);
  EXPECT_TRUE(contains(rejected.err,
                       "bad.cfg:1: the file is rejected: the line splits into 3 parts "
                       "('a', '\\x1b[2J\\x07', '" +
                           std::string(80, 'x') + "\xe2\x80\xa6')"));
  EXPECT_TRUE(contains(rejected.err, "\n  a = \\x1b[2J\\x07 xxx"));
  // The rejected line is over 100,000 characters long, so this limit holds only if the echoed line
  // is cut as well as the tokens.
  EXPECT_LT(rejected.err.size(), 600u);
  EXPECT_EQ(rejected.err.find('\x1b'), std::string::npos);
}

// The library ignores a file it cannot read or rejects, silently; show says so, and why.
TEST_F(Config, ShowSaysWhenTheFileIsIgnoredAndWhy) {
  file("good.cfg", "debug = 0\n");
  file("bad.cfg", "debug = 0\ntrace = 1 2\n");
  std::filesystem::create_directory(m_directory.path() / "folder");
  struct Case {
    std::string file, line;
  };
  // Not const, because the FIFO case is added below where the platform has one.
  std::vector<Case> cases{
      {"good.cfg", "configuration file: good.cfg\n"},
      {"missing.cfg", "configuration file: missing.cfg (ignored: "},
      {"folder", "configuration file: folder (ignored: is a directory)\n"},
      {"bad.cfg",
       "configuration file: bad.cfg (ignored: the library rejects line 2; kiv config check "
       "bad.cfg says why)\n"},
  };
#ifndef _WIN32
  // Neither the library nor the tool opens a FIFO, which would block until a writer came.
  ASSERT_EQ(::mkfifo((m_directory.path() / "fifo").c_str(), 0600), 0);
  cases.push_back({"fifo", "configuration file: fifo (ignored: is not a regular file)\n"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Run run = kiv({"config", "show"}, "", {{"ZEP_KIV_CONFIG", c.file}});
    // An ignored file is not an error for show, so the status is 0 in each case.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, c.line));
  }
  // Shows that an accepted file takes effect: "debug = 0" alone switches the channel on, where the
  // run without a file in the next test reports "no".
  EXPECT_TRUE(contains(kiv({"config", "show"}, "", {{"ZEP_KIV_CONFIG", "good.cfg"}}).out,
                       "debug   yes     standard output"));
}

// check and show read what the library reads: a regular file only, opened without waiting for a
// writer, and no more than 128 MiB while reading, whatever size the file claims; each refusal
// comes at once, with the same reason from both.
TEST_F(Config, CheckAndShowRefuseWhatTheLibraryRefusesForTheSameReason) {
  std::filesystem::create_directory(m_directory.path() / "folder");
  {
    // Sparse: no disk is spent on it.
    std::ofstream(m_directory.path() / "huge.cfg").put('\n');
    std::filesystem::resize_file(m_directory.path() / "huge.cfg", (std::uintmax_t{128} << 20) + 1);
  }
  struct Case {
    std::string file, reason;
  };
  std::vector<Case> cases{
      {"folder", "is a directory"},
      {"huge.cfg", "is longer than 128 MiB, the most the library reads"},
  };
#ifdef _WIN32
  cases.push_back({"NUL", "is not a regular file"});
#else
  const HeldFifo fifo(m_directory.path() / "fifo", "debug = 1\n");
  cases.push_back({"fifo", "is not a regular file"});
  cases.push_back({"/dev/zero", "is not a regular file"});
  cases.push_back({"/dev/null", "is not a regular file"});
  // A regular file whose size says 0 and which reads without end.
  // A regular file whose size says 0, which the library cannot read as it reads.
  if (std::filesystem::exists("/proc/self/pagemap"))
    cases.push_back({"/proc/self/pagemap", "cannot be read: "});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Run check = kiv({"config", "check", c.file});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.out, "");
    EXPECT_TRUE(contains(check.err, "kiv config check: " + c.file + ": " + c.reason));
    const Run show = kiv({"config", "show"}, "", {{"ZEP_KIV_CONFIG", c.file}});
    EXPECT_EQ(show.status, 0);
    EXPECT_TRUE(contains(show.out, "configuration file: " + c.file + " (ignored: " + c.reason));
  }
  // "-" is a file name to the library, never standard input.
  file("-", "debug = 1\n");
  const Run dash = kiv({"config", "check", "-"}, "debug = 1 2\n");
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_TRUE(contains(dash.out, "-: accepted\n"));
  EXPECT_TRUE(contains(kiv({"config", "show"}, "", {{"ZEP_KIV_CONFIG", "-"}}).out,
                       "configuration file: -\noutput"));
}

// Names, values, the output directory and scopes reach the terminal by one rule: control bytes,
// bytes that are not UTF-8 and the characters that reorder text all escaped.
TEST_F(Config, EveryEchoedByteIsEscapedByOneRule) {
#ifndef _WIN32
  // Windows allows no control byte in a file name.
  std::filesystem::create_directory(m_directory.path() / "logs\x1b[2J");
#endif
  file("kiv.cfg",
       "debug = 0\ndebug_directory = 'logs\x1b[2J'\nk\xff = \xe2\x80\xae"
       "evil\n[\xc2\x9b"
       "1m]\ndebug = 1\n");
  const Run check = kiv({"config", "check", "kiv.cfg"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_TRUE(contains(check.out, "  debug_directory = logs\\x1b[2J\n"));
  EXPECT_TRUE(contains(check.out, "  k\\xff = \\u{202e}evil\n"));
  EXPECT_TRUE(contains(check.out, "[\\u{009b}1m]\n"));
  const Run show =
      kiv({"config", "show", "a\x1b]0;x\x07", "\xe2\x81\xa6"}, "", {{"ZEP_KIV_CONFIG", "kiv.cfg"}});
  EXPECT_EQ(show.status, 0) << show.err;
#ifndef _WIN32
  EXPECT_TRUE(contains(show.out, "output directory: logs\\x1b[2J\n"));
#endif
  EXPECT_TRUE(contains(show.out, "a\\x1b]0;x\\x07 "));
  EXPECT_TRUE(contains(show.out, "\\u{2066} "));
  for (const Run& run : {check, show}) {
    for (const std::string raw : {"\x1b", "\xff", "\xe2\x80\xae", "\xc2\x9b", "\x07"})
      EXPECT_EQ(run.out.find(raw), std::string::npos);
  }
  const Run missing = kiv({"config", "check", "no\x1b[31mne\xe2\x80\xae"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(contains(missing.err, "kiv config check: no\\x1b[31mne\\u{202e}: "));
}

TEST_F(Config, ShowReportsChannelsDestinationsAndLevels) {
  const Run plain = kiv({"config", "show"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_TRUE(contains(plain.out, "configuration file: none (ZEP_KIV_CONFIG is not set)"));
  EXPECT_TRUE(contains(plain.out, "debug   no      standard output\n"));
  EXPECT_TRUE(
      contains(plain.out, "(all scopes)                         -1     -1     -1     -1\n"));

  std::filesystem::create_directory(m_directory.path() / "logs");
  // The number columns are debug, test, trace and break. Here trace is global, debug and break
  // belong to [outer], and test comes from the environment.
  file("kiv.cfg",
       "debug_out = 2\ntime_out = 2\ndebug_directory = logs\ntrace = 0\n[outer]\ndebug = 3\nbreak "
       "= 1\n");
  const Run configured = kiv({"config", "show", "outer::inner", "outer", "other"}, "",
                             {{"ZEP_KIV_CONFIG", "kiv.cfg"}, {"ZEP_KIV_TEST", "2"}});
  EXPECT_EQ(configured.status, 0);
  EXPECT_TRUE(contains(configured.out, "configuration file: kiv.cfg\noutput directory: logs\n"));
  EXPECT_TRUE(contains(configured.out, "debug   yes     its own file logs/"));
  EXPECT_TRUE(contains(configured.out, "test    yes     the debug channel's file logs/"));
  EXPECT_TRUE(contains(configured.out, "_kiv_time.txt\n"));
  // The inner scope takes debug 3 from outer but not its break, which stays at -1; test 2 and
  // trace 0 apply to all three scopes.
  EXPECT_TRUE(
      contains(configured.out, "outer::inner                          3      2      0     -1\n"));
  EXPECT_TRUE(
      contains(configured.out, "outer                                 3      2      0      1\n"));
  // A scope outside [outer] gets no debug level, since the file sets none globally.
  EXPECT_TRUE(
      contains(configured.out, "other                                -1      2      0     -1\n"));
}

}  // namespace
}  // namespace KIV::Test
