#ifndef KIV_TOOLS_KIV_NUMBERS_H
#define KIV_TOOLS_KIV_NUMBERS_H

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace KIV::Tool {

enum class NumberStatus { kOk, kMalformed, kOutOfRange, kNotFinite };

// Reads the whole text as one finite double with std::from_chars, a leading plus sign allowed;
// "nan" and "inf" read, but are NotFinite.
NumberStatus parseDouble(std::string_view text, double& value);

// Reads "X,Y,Z"-style option values: exactly one of the counts given (e.g. {1, 3} for a
// uniform or per-axis scale). Throws UsageError naming the option.
std::vector<double> parseNumberList(const std::string& text, const std::string& option,
                                    std::initializer_list<std::size_t> counts);

// Appends the shortest decimal form that reads back to the same value.
void appendNumber(std::string& text, double value);
void appendNumber(std::string& text, long long value);

}  // namespace KIV::Tool

#endif
