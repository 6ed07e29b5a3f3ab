/*
 * Checks how Environment reads variables as integers and as text. ScopedVariable puts a text into
 * the process environment, the lookup runs while that object lives, and its destructor removes the
 * variable again. The unset cases ask for another name, which nothing here sets.
 */
#include <kiv/system.h>

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using KIV::Environment;
using namespace KIV::Test;

namespace {

// A variable of this test's own, set for the duration of one case.
class ScopedVariable {
public:
  explicit ScopedVariable(const std::string& value) { setEnvironmentVariable(name, value); }
  // Removes the variable instead of restoring an earlier value. The name is fixed, so two live
  // objects would share one variable.
  ~ScopedVariable() { unsetEnvironmentVariable(name); }
  static constexpr const char* name = "KIV_TEST_VARIABLE";
};

struct IntegerCase {
  const char* text;
  int expected;
};

}  // namespace

TEST(EnvironmentGetInteger, ReadsTheTextAsPercentD) {
  // White space and a sign may lead, and text after the digits is ignored, so "12abc" gives 12.
  // Without a digit, as in "-", the default 99 comes back. Numbers beyond int stop at its limits.
  const IntegerCase cases[] = {
      {"42", 42},
      {"  -7", -7},
      {"12abc", 12},
      {"abc", 99},
      {"   ", 99},
      {"+5", 5},
      {"-", 99},
      {"\t\n 8", 8},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"99999999999999999999", INT_MAX},
      {"-99999999999999999999", INT_MIN},
  };
  for (const IntegerCase& c : cases) {
    ScopedVariable variable(c.text);
    EXPECT_EQ(Environment::getInteger(ScopedVariable::name, 99), c.expected)
        << '"' << c.text << '"';
  }
}

// On Windows an empty value removes the variable, so "set to empty" exists on POSIX only.
#ifndef _WIN32
TEST(EnvironmentGetInteger, EmptyTextGivesTheDefault) {
  ScopedVariable variable("");
  EXPECT_EQ(Environment::getInteger(ScopedVariable::name, 99), 99);
}

TEST(EnvironmentGetString, EmptyValueIsSetAndEmpty) {
  ScopedVariable variable("");
  const char* value = Environment::getString(ScopedVariable::name, "fallback");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "");
}
#endif

TEST(EnvironmentGetInteger, UnsetGivesTheDefault) {
  EXPECT_EQ(Environment::getInteger("KIV_TEST_NEVER_SET", -3), -3);
}

TEST(EnvironmentGetString, UnsetGivesTheDefaultPointerItself) {
  EXPECT_EQ(Environment::getString("KIV_TEST_NEVER_SET", nullptr), nullptr);
  const char* fallback = "fallback";
  // EXPECT_EQ compares the two char pointers by address, so an equal text elsewhere would fail.
  EXPECT_EQ(Environment::getString("KIV_TEST_NEVER_SET", fallback), fallback);
}

TEST(EnvironmentGetString, ReturnsTheVariablesText) {
  ScopedVariable variable("some text");
  EXPECT_STREQ(Environment::getString(ScopedVariable::name, nullptr), "some text");
  // The environment's own text, not a copy that could dangle or leak.
  EXPECT_EQ(Environment::getString(ScopedVariable::name, nullptr),
            std::getenv(ScopedVariable::name));
}
