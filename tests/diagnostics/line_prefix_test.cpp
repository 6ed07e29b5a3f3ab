// The time stamp of line prefixes, against dates worked out by hand.
#include "diagnostics/line_prefix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(LinePrefix, TimeStampsAreIso8601InUtcWithMicroseconds) {
  struct Case {
    std::int64_t microseconds;
    const char* text;
  };
  constexpr std::int64_t kDay = std::int64_t{86400} * 1000000;
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000000Z"},
      {-1, "1969-12-31T23:59:59.999999Z"},
      // A leap day of a year divisible by 400, and the day after it.
      {11016 * kDay + 3723000004, "2000-02-29T01:02:03.000004Z"},
      {11017 * kDay, "2000-03-01T00:00:00.000000Z"},
      // The last microsecond of a century year that is no leap year.
      {-25508 * kDay - 1, "1900-02-28T23:59:59.999999Z"},
      {20818 * kDay + 86399999999, "2026-12-31T23:59:59.999999Z"},
  };
  for (const Case& c : cases) {
    std::string text = "at ";
    KIV::detail::appendIsoTime(text, c.microseconds);
    EXPECT_EQ(text, std::string("at ") + c.text) << c.microseconds;
  }
}

}  // namespace
