/*
 * Parses texts of comma-separated name=value pairs into Options and reads the integers back by
 * name. The table test checks both the count and the values, because lookUp sees only the names it
 * is given and would miss a stray option. The other tests cover null arguments, a value without a
 * number, and copies.
 */
#include <kiv/options.h>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

using KIV::Options;
using Values = std::map<std::string, int>;

namespace {

// The options of names, read back; a name that getOption does not find is left out.
Values lookUp(const Options& options, std::initializer_list<const char*> names) {
  Values values;
  for (const char* name : names) {
    // An option that is found but stores nothing shows up as -99 instead of looking absent.
    int value = -99;
    if (options.getOption(name, value)) values[name] = value;
  }
  return values;
}

struct OptionCase {
  const char* text;
  std::size_t count;
  Values expected;  // looked up by these names
};

}  // namespace

TEST(Options, ParsesOptionStrings) {
  // Parts without a name, an '=' or a value are dropped, and so is one with a second separate '=',
  // though "a== 1" counts as one. Spaces around names and values go, but inner spaces and tabs in
  // names stay. Numbers are read up to the first byte that does not fit: "7abc" gives 7, "x" gives
  // 0, and too large values stop at the int limits.
  const OptionCase cases[] = {
      {"a=1, b=2", 2, {{"a", 1}, {"b", 2}}},
      {"a=1,a=3", 1, {{"a", 3}}},
      {"", 0, {}},
      {",,,", 0, {}},
      {"a", 0, {}},
      {"=1", 0, {}},
      {"a=1=2", 0, {}},
      {"a== 1", 1, {{"a", 1}}},
      {"a=x", 1, {{"a", 0}}},
      {"a=7abc", 1, {{"a", 7}}},
      {"a=12 kg", 1, {{"a", 12}}},
      {"a b=1", 1, {{"a b", 1}}},
      {"A=1,a=2", 2, {{"A", 1}, {"a", 2}}},
      {",, a = -4 ,,b=,c=5,", 2, {{"a", -4}, {"c", 5}}},
      {"a=\"1,2\",b=3", 2, {{"a", 1}, {"b", 3}}},
      {"a=\"1=2\"", 0, {}},
      {"a\t=1", 1, {{"a\t", 1}}},
      {"a=99999999999,b=-99999999999", 2, {{"a", INT_MAX}, {"b", INT_MIN}}},
      // An unclosed quote takes the rest, commas included, into the current option.
      {"a=1,b=\"2,c", 2, {{"a", 1}, {"b", 2}}},
      {"a=1,b=\"2,c=3", 1, {{"a", 1}}},
  };
  for (const OptionCase& c : cases) {
    const Options options(c.text);
    EXPECT_EQ(options.noOfOptions(), c.count) << c.text;
    EXPECT_EQ(lookUp(options, {"a", "b", "c", "A", "a b", "a\t"}), c.expected) << c.text;
  }
}

TEST(Options, NullTextGivesNoOptions) {
  const Options options(nullptr);
  EXPECT_EQ(options.noOfOptions(), 0u);
}

TEST(Options, UnknownOrNullNameLeavesTheValue) {
  const Options options("a=1");
  int value = 42;
  EXPECT_FALSE(options.getOption("b", value));
  EXPECT_FALSE(options.getOption(nullptr, value));
  EXPECT_FALSE(options.getOption("A", value));
  EXPECT_EQ(value, 42);
}

// The quoted tab counts as a value, so the option is kept, unlike "b=" above. A true result
// therefore does not promise that value was written, and callers should set it beforehand.
TEST(Options, WhiteSpaceOnlyValueIsFoundAndStoresNothing) {
  const Options options("a=\"\t\"");
  int value = 42;
  EXPECT_TRUE(options.getOption("a", value));
  EXPECT_EQ(value, 42);
}

TEST(Options, CopiesAreDeepAndIndependent) {
  Options target("x=9");
  {
    const Options source("a=1,b=2");
    Options copy(source);
    target = source;
    EXPECT_EQ(copy.noOfOptions(), 2u);
  }
  // source and copy are destroyed by now, so target must hold its own options. Looking up "x" as
  // well shows that the old option was replaced, not merged.
  EXPECT_EQ(target.noOfOptions(), 2u);
  EXPECT_EQ(lookUp(target, {"a", "b", "x"}), (Values{{"a", 1}, {"b", 2}}));

  Options& self = target;
  target = self;
  EXPECT_EQ(lookUp(target, {"a", "b"}), (Values{{"a", 1}, {"b", 2}}));
}
