/*
 * Converts numbers between text and binary form for options, point files and printed results,
 * independently of the locale. parseNumberList cuts its text at commas and passes each piece to
 * parseDouble, where a status other than kOk becomes a UsageError. The appendNumber overloads add
 * to the caller's string, so a long output can grow in one buffer.
 */
#include "numbers.h"

#include "failure.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace KIV::Tool {

NumberStatus parseDouble(std::string_view text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes no plus sign, but files and command lines often carry one.
  if (last - first > 1 && *first == '+' && first[1] != '-') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) return NumberStatus::kOutOfRange;
  // Text left over after the number makes it malformed: "1.5x" stops at the x, although value
  // already holds 1.5.
  if (error != std::errc() || end != last) return NumberStatus::kMalformed;
  if (!std::isfinite(value)) return NumberStatus::kNotFinite;
  return NumberStatus::kOk;
}

namespace {

std::string countsText(std::initializer_list<std::size_t> counts) {
  std::string text;
  for (std::size_t count : counts) {
    if (!text.empty()) text += " or ";
    text += std::to_string(count);
  }
  return text;
}

}  // namespace

std::vector<double> parseNumberList(const std::string& text, const std::string& option,
                                    std::initializer_list<std::size_t> counts) {
  std::vector<double> values;
  for (std::size_t start = 0;;) {
    // The last piece ends with the text, so "1," gives an empty second piece and is refused just
    // as "1,,3" is.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    double value = 0;
    if (parseDouble(std::string_view(text).substr(start, comma - start), value) !=
        NumberStatus::kOk) {
      throw UsageError(option + ": '" + text + "' is not a comma-separated list of numbers");
    }
    values.push_back(value);
    if (comma == text.size()) break;
    start = comma + 1;
  }
  if (std::find(counts.begin(), counts.end(), values.size()) == counts.end()) {
    throw UsageError(option + ": expected " + countsText(counts) + " numbers, found " +
                     std::to_string(values.size()));
  }
  return values;
}

void appendNumber(std::string& text, double value) {
  // The longest output, such as -2.2250738585072014e-308, takes 24 characters, so to_chars has
  // room enough.
  char buffer[32];
  text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void appendNumber(std::string& text, long long value) {
  char buffer[24];
  text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace KIV::Tool
