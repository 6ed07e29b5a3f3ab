// Call-site level queries: the answers of debugLevel, kept until a setter or a change of the
// configuration file, each scenario in a probe process of its own.
#include "diagnostics/scenario.h"

#include <gtest/gtest.h>

using namespace KIV::Test;

namespace {

TEST(LevelSite, AnswersAsTheQueryAndFollowsTheSetters) {
  Scenario s;
  s.env("ZEP_KIV_DEBUG", "3").config("[Solver]\ndebug = 1\n[Solver::CG]\ntest = 5\n");
  const ChildResult r =
      s.run({"site",       "Solver::CG", "siteMacro",    "site",     "mesh", "site",
             "Solver::CG", "setDebug",   "Solver",       "4",        "site", "Solver::CG",
             "siteMacro",  "debugLevel", "Solver::CG",   "setDebug", "",     "-1",
             "site",       "mesh",       "setTest",      "Solver",   "2",    "site",
             "Solver::CG", "site",       "Solver::CG::x"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({"1", "1", "3", "1", "4", "4", "4", "-1", "4", "4"}));
}

TEST(LevelSite, FollowsAFileReadAgainBeforeEveryQuery) {
  Scenario s;
  s.config("dynamic_configuration = 1\n[Solver]\ndebug = 1\n");
  const ChildResult r = s.run({"site",
                               "Solver::CG",
                               "siteMacro",
                               "rewrite",
                               s.configPath(),
                               "dynamic_configuration = 1\n[Solver]\ndebug = 2\n",
                               "site",
                               "Solver::CG",
                               "siteMacro",
                               "debugLevel",
                               "Solver",
                               "rewrite",
                               s.configPath(),
                               "dynamic_configuration = 0\n[Solver]\ndebug = 3\n",
                               "site",
                               "Solver::CG",
                               "rewrite",
                               s.configPath(),
                               "[Solver]\ndebug = 4\n",
                               "site",
                               "Solver::CG",
                               "siteMacro"});
  EXPECT_EQ(r.exitCode, 0);
  // The reading that switched re-reading off was the last: 3 stays.
  EXPECT_EQ(r.output, lines({"1", "1", "2", "2", "2", "3", "3", "3"}));
}

// Queries find a scope by the address of its name first; a buffer reused for another name must
// still be answered for the name it holds.
TEST(LevelCache, ABufferThatNowHoldsAnotherNameIsAnsweredForThatName) {
  Scenario s;
  s.config("debug = 9\n[abc]\ndebug = 1\n[ab]\ndebug = 2\n[abcd]\ndebug = 3\n");
  const ChildResult r = s.run({"bufferLevel", "abc", "bufferLevel", "ab", "bufferLevel", "abcd",
                               "bufferLevel", "abc", "bufferLevel", "", "bufferLevel", "abc::x"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({"1", "2", "3", "1", "9", "1"}));
}

}  // namespace
