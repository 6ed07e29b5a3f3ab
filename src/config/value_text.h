#ifndef KIV_SRC_CONFIG_VALUE_TEXT_H
#define KIV_SRC_CONFIG_VALUE_TEXT_H

#include <string>
#include <string_view>

namespace KIV::detail {

// Stored value texts are converted the way formatted stream extraction (operator>>) reads them,
// in the classic locale. Both return false and leave the target as it was when the text is empty
// or white space only; otherwise they store a result and return true.

// Leading white space, an optional sign, decimal digits (no base prefix); the rest is ignored.
// No digits store 0; numbers beyond int store INT_MIN or INT_MAX.
bool extractInteger(std::string_view text, int& value);

// The bytes after the leading white space up to the next white-space byte.
bool extractWord(std::string_view text, std::string& word);

}  // namespace KIV::detail

#endif
