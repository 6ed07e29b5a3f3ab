#include "tools/kiv_tool.h"

#include <filesystem>

namespace KIV::Test {
namespace {

using Config = KivTool;

TEST_F(Config, CheckListsSectionsKeysAndValuesOfAnAcceptedFile) {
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
  EXPECT_TRUE(contains(missing.err, "kiv: missing.cfg: "));
}

TEST_F(Config, ShowReportsChannelsDestinationsAndLevels) {
  const Run plain = kiv({"config", "show"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_TRUE(contains(plain.out, "configuration file: none (ZEP_KIV_CONFIG is not set)"));
  EXPECT_TRUE(contains(plain.out, "debug   no      standard output\n"));
  EXPECT_TRUE(
      contains(plain.out, "(all scopes)                         -1     -1     -1     -1\n"));

  std::filesystem::create_directory(m_directory.path() / "logs");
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
  EXPECT_TRUE(
      contains(configured.out, "outer::inner                          3      2      0     -1\n"));
  EXPECT_TRUE(
      contains(configured.out, "outer                                 3      2      0      1\n"));
  EXPECT_TRUE(
      contains(configured.out, "other                                -1      2      0     -1\n"));
}

}  // namespace
}  // namespace KIV::Test
