// Trace in probe processes: its lines, their indentation, and where they go.
#include "diagnostics/scenario.h"

#include <gtest/gtest.h>

using namespace KIV::Test;

namespace {

// f at line 10 writes a line and calls g at line 20, which does the same.
const std::vector<std::string> nestedCalls = {"enter",     "f",         "10",    "line",
                                              "text of f", "enter",     "g",     "20",
                                              "line",      "text of g", "leave", "leave"};

const std::string nestedTrace = lines(
    {"f, line: 10", "[ ", "  text of f", "  g, line: 20", "  [ ", "    text of g", "  ]", "]"});

TEST(Trace, NestedObjectsIndentTheirLinesByTwoSpacesEach) {
  Scenario s;
  s.env("ZEP_KIV_TRACE", "0");
  std::vector<std::string> queries = nestedCalls;
  // Back at the outermost level, lines carry no indentation again.
  for (const char* q : {"line", "after", "enter", "(null)", "5", "line", "", "leave"})
    queries.push_back(q);
  const ChildResult r = s.run(queries);
  EXPECT_EQ(r.output, nestedTrace + lines({"after", ", line: 5", "[ ", "  ", "]"}));
}

TEST(Trace, AnInactiveChannelWritesNothingButOutStillWrites) {
  Scenario s;
  s.env("ZEP_KIV_DEBUG", "0");
  const ChildResult r = s.run({"traceActive", "enter", "f", "1", "enter", "g", "2", "line", "x",
                               "leave", "line", "y", "leave"});
  EXPECT_EQ(r.output, lines({"false", "x", "y"}));
}

TEST(Trace, ATraceFileTakesTheLinesInsteadOfStandardOutput) {
  Scenario s;
  s.config("trace = 0\ntrace_out = 2\n");
  std::vector<std::string> queries = {"traceActive"};
  queries.insert(queries.end(), nestedCalls.begin(), nestedCalls.end());
  EXPECT_EQ(s.run(queries).output, lines({"true"}));
  EXPECT_EQ(s.text("<stamp>_kiv_trace.txt"), nestedTrace);
}

TEST(Trace, FollowsTheDebugChannelIntoItsFile) {
  Scenario s;
  s.config("debug_out = 2\n").env("ZEP_KIV_TRACE", "1");
  EXPECT_EQ(s.run({"enter", "f", "3", "write", "0", "debug text", "leave"}).output, "");
  EXPECT_EQ(s.text("<stamp>_kiv_debug.txt"), lines({"f, line: 3", "[ ", "debug text", "]"}));
}

}  // namespace
