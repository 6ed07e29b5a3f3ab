// Breakpoints in probe processes: a break ends the probe (by SIGTRAP, or on Windows with the
// breakpoint exception's code as its status), a spin keeps it running.
#include "diagnostics/scenario.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace KIV::Test;

namespace {

enum class Effect { Nothing, Break, Spin };

// Long enough for the probe to reach its breakpoint, even under Wine; a probe that had not yet
// reached it when it was stopped is run once more with time to spare.
constexpr std::chrono::milliseconds spinTimeout{4000};
constexpr std::chrono::milliseconds slowStartTimeout{30000};

// Break levels for Zero, One and Two.
class BreakScenario : public Scenario {
public:
  // Names missing here, such as None and Name, have no level, so just the two variables can act on
  // them.
  BreakScenario() { config("[Zero]\nbreak = 0\n[One]\nbreak = 1\n[Two]\nbreak = 2\n"); }
};

bool endedByBreak(const ChildResult& r) {
#ifdef _WIN32
  // The code is above the largest int, so the cast gives the negative number with the same bits,
  // -2147483645.
  return r.exitCode == static_cast<int>(0x80000003u);
#else
  return r.signal == SIGTRAP;
#endif
}

struct Row {
  const char* name;
  const char* spin;  // ZEP_KIV_SPIN, or null for unset
  const char* brk;   // ZEP_KIV_BREAK, or null for unset
  Effect effect;
};

// GoogleTest calls this to show a row. Null needs a word in its place, as streaming a null char
// pointer is undefined.
void PrintTo(const Row& row, std::ostream* out) {
  const auto text = [](const char* value) {
    return value != nullptr ? value : "unset";
  };
  *out << row.name << ", spin " << text(row.spin) << ", break " << text(row.brk);
}

class BreakpointTable : public testing::TestWithParam<Row> {};

TEST_P(BreakpointTable, ActsAsTheLevelAndVariablesSay) {
  const Row& row = GetParam();
  BreakScenario s;
  if (row.spin != nullptr) s.env("ZEP_KIV_SPIN", row.spin);
  if (row.brk != nullptr) s.env("ZEP_KIV_BREAK", row.brk);
  ChildResult r = s.run({"breakpoint", row.name}, spinTimeout);
  // Empty output means the probe had not even printed its "break" line. A spin that was reached
  // has printed it, so its expected timeout does not cause the longer run.
  if (r.timedOut && r.output.empty()) r = s.run({"breakpoint", row.name}, slowStartTimeout);
  // The probe prints this line before the breakpoint and "returned" after it, so the output alone
  // shows whether the call came back.
  const std::string reached = lines({std::string("break ") + row.name});
  switch (row.effect) {
    case Effect::Nothing:
      EXPECT_EQ(r.output, reached + "returned\n");
      EXPECT_EQ(r.exitCode, 0);
      break;
    case Effect::Break:
      EXPECT_EQ(r.output, reached);
      EXPECT_TRUE(endedByBreak(r)) << "status " << r.exitCode << ", signal " << r.signal;
      EXPECT_FALSE(r.timedOut);
      break;
    case Effect::Spin:
      EXPECT_EQ(r.output, reached);
      EXPECT_TRUE(r.timedOut);
      break;
  }
}

// Level 0 spins even when ZEP_KIV_BREAK names it. Level 1 breaks unless ZEP_KIV_SPIN names it.
// Level 2 and names without a level need a variable that names them, and for Two spinning wins
// when both do. The "(null)" row differs: it breaks although both variables hold its name.
INSTANTIATE_TEST_SUITE_P(Rows, BreakpointTable,
                         testing::Values(Row{"Zero", nullptr, nullptr, Effect::Spin},
                                         Row{"Zero", nullptr, "Zero", Effect::Spin},
                                         Row{"One", "One", nullptr, Effect::Spin},
                                         Row{"One", "Other", "Other", Effect::Break},
                                         Row{"Two", "Two", "Two", Effect::Spin},
                                         Row{"Two", nullptr, "Two", Effect::Break},
                                         Row{"None", "None", nullptr, Effect::Spin},
                                         Row{"None", nullptr, "None", Effect::Break},
                                         Row{"(null)", "(null)", "(null)", Effect::Break},
                                         Row{"Two", nullptr, nullptr, Effect::Nothing}),
                         [](const testing::TestParamInfo<Row>& rowInfo) {
                           // GoogleTest allows just letters, digits and underscores in these
                           // names, so the brackets of "(null)" must go. Leaving out unset
                           // variables still keeps the names distinct, as in "Two", "Two_BreakTwo"
                           // and "Two_SpinTwo_BreakTwo".
                           const auto part = [](const char* text) {
                             return std::string(text) == "(null)" ? "Null" : text;
                           };
                           std::string name = part(rowInfo.param.name);
                           if (rowInfo.param.spin != nullptr)
                             name += std::string("_Spin") + part(rowInfo.param.spin);
                           if (rowInfo.param.brk != nullptr)
                             name += std::string("_Break") + part(rowInfo.param.brk);
                           return name;
                         });

TEST(Breakpoint, NamesMatchExactlyAndTheVariablesAreReadAtEveryCall) {
  BreakScenario s;
  // Neither value matches "Name": one has a blank at the end, the other a small first letter.
  s.env("ZEP_KIV_BREAK", "Name ").env("ZEP_KIV_SPIN", "name");
  // The setenv step changes the variable inside the running probe, so the first three calls return
  // and the fourth, named like the first, breaks.
  const ChildResult r = s.run({"breakpoint", "Name", "breakpoint", "NAME", "breakpoint", "Unknown",
                               "setenv", "ZEP_KIV_BREAK", "Name", "breakpoint", "Name"});
  EXPECT_EQ(r.output, lines({"break Name", "returned", "break NAME", "returned", "break Unknown",
                             "returned", "break Name"}));
  EXPECT_TRUE(endedByBreak(r)) << "status " << r.exitCode << ", signal " << r.signal;
}

}  // namespace
