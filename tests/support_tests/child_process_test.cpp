#include "support/child_process.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

using namespace KIV::Test;

namespace {
const std::string echo = siblingProgram("kiv_child_echo");
}

TEST(ChildProcess, PassesArgumentsAndCapturesOutputAndStatus) {
  const ChildResult r = runChild(echo, {"two words", "quote \" and \\ backslash", "exit", "7"});
  EXPECT_EQ(r.output, "two words\nquote \" and \\ backslash\n");
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_FALSE(r.timedOut);
}

TEST(ChildProcess, RemovesLibraryVariablesThenSetsTheScenario) {
  // Both variables are set in this process, yet only KIV_TEST_KEPT may reach the child from it;
  // ZEP_KIV_TEST comes from the options.
  setEnvironmentVariable("ZEP_KIV_DEBUG", "5");
  setEnvironmentVariable("KIV_TEST_KEPT", "kept");
  ChildOptions options;
  options.environment = {{"ZEP_KIV_TEST", "3"}};
  const ChildResult r = runChild(
      echo, {"env", "ZEP_KIV_DEBUG", "env", "ZEP_KIV_TEST", "env", "KIV_TEST_KEPT"}, options);
  unsetEnvironmentVariable("ZEP_KIV_DEBUG");
  unsetEnvironmentVariable("KIV_TEST_KEPT");
  EXPECT_EQ(r.output, "(unset)\n3\nkept\n");
}

TEST(ChildProcess, StartsInTheGivenDirectory) {
  TemporaryDirectory dir;
  writeFile(dir.path() / "marker", "x");
  ChildOptions options;
  options.workingDirectory = utf8Path(dir.path());
  EXPECT_EQ(runChild(echo, {"cwd"}, options).output, "marker found\n");
}

// The child never ends, so every timeout kills it; what it wrote first must be kept. On a loaded
// machine (Wine, qemu) a child may not have written yet when a short timeout passes, so the
// timeout grows until the child has: no clock bounds what the test asserts.
TEST(ChildProcess, KillsAChildThatOutlivesItsTimeout) {
  ChildOptions options;
  ChildResult r;
  for (options.timeout = std::chrono::milliseconds(500); options.timeout.count() <= 64000;
       options.timeout *= 4) {
    r = runChild(echo, {"started", "sleep"}, options);
    ASSERT_TRUE(r.timedOut) << "a child that sleeps forever ended with status " << r.exitCode;
    if (!r.output.empty()) break;
  }
  EXPECT_EQ(r.output, "started\n");
}
