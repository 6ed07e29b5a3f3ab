// The diagnostics on many threads at once, in a probe process (settings are read at load):
// queries, setters and call sites while the configuration file is replaced, point-set reports,
// and first uses of a channel file. Built with ThreadSanitizer (preset linux-tsan), the probe
// also ends with a failure at any data race.
#include "diagnostics/scenario.h"

#include <gtest/gtest.h>

#include <string>

using namespace KIV::Test;

namespace {

const std::string kFirstVersion =
    "dynamic_configuration = 1\ndebug_out = 2\ntest_out = 2\n[Solver]\ndebug = 1\n"
    "[Algorithms]\ndebug = 1\n";

// The debug file of one report made alone.
std::string reportAlone(const char* kind) {
  Scenario s("kiv_concurrency_probe");
  s.config(kFirstVersion);
  const ChildResult r = s.run({kind}, std::chrono::milliseconds(60000));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return s.text("<stamp>_kiv_debug.txt");
}

TEST(Concurrency, EveryAnswerIsOneThatAVersionOfTheFileGivesAndReportsNeverSplice) {
  const std::string identify = reportAlone("identifyOnce");
  const std::string order = reportAlone("orderOnce");
  ASSERT_FALSE(identify.empty());
  ASSERT_FALSE(order.empty());

  Scenario s("kiv_concurrency_probe");
  s.config(kFirstVersion);
  const ChildResult r = s.run({"stress", s.configPath(), "2000"}, std::chrono::milliseconds(240000));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "ok\n");
  EXPECT_EQ(s.files(), (std::vector<std::string>{"<stamp>_kiv_debug.txt", "<stamp>_kiv_test.txt"}));

  // The debug file holds the reports of four threads, each whole: 40 of each kind a thread.
  const std::string text = s.text("<stamp>_kiv_debug.txt");
  int identifyReports = 0;
  int orderReports = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, identify.size(), identify) == 0) {
      at += identify.size();
      ++identifyReports;
    } else if (text.compare(at, order.size(), order) == 0) {
      at += order.size();
      ++orderReports;
    } else {
      FAIL() << "a report spliced at byte " << at << ":\n" << text.substr(at, 400);
    }
  }
  EXPECT_EQ(identifyReports, 160);
  EXPECT_EQ(orderReports, 160);
}

}  // namespace
