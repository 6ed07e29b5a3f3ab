// What the diagnostics do with a configuration path that names no regular file, and with a
// channel file that stops taking text, each scenario in a probe process of its own.
#include "diagnostics/scenario.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace KIV::Test;

namespace {

TEST(DebugManagerFiles, AConfigurationPathThatNamesNoRegularFileIsNone) {
  TemporaryDirectory directory;
  std::vector<std::string> paths{directory.file("")};
#ifdef _WIN32
  paths.push_back("NUL");
#else
  // A FIFO would block the load until a writer came; /dev/zero would fill memory.
  const std::string fifo = directory.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  paths.push_back(fifo);
  paths.push_back("/dev/zero");
#endif
  for (const std::string& path : paths) {
    Scenario s;
    s.env("ZEP_KIV_CONFIG", path).env("ZEP_KIV_TEST", "1");
    const ChildResult r =
        s.run({"active", "0", "testLevel", "x"}, std::chrono::milliseconds(20000));
    EXPECT_FALSE(r.timedOut) << path;
    EXPECT_EQ(r.output, lines({"false", "1"})) << path;
  }
}

TEST(DebugManagerFiles, AChannelFileThatRefusedTextTakesTheNextLineOnceItCan) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a limit on the size of files (POSIX); the line buffer's own test covers "
                  "the recovery on every platform";
#else
  Scenario s;
  s.config("debug_out = 2\n");
  const ChildResult r =
      s.run({"lost",  "0", "write",  "0",    "a", "limitFileSize", "4",    "write", "0", "bbbb",
             "write", "0", "ccc",    "lost", "1", "limitFileSize", "none", "write", "0", "d",
             "lost",  "0", "stream", "0"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({"0", "2", "2", "stream1"}));
  // "bb" reached the file before it was full: that line counts as lost too.
  EXPECT_EQ(s.text("<stamp>_kiv_debug.txt"),
            "a\nbb\n[kiv] 2 lines lost here: writing to this file failed\nd\n");
#endif
}

}  // namespace
