#ifndef KIV_SRC_PLATFORM_DECIMAL_SCAN_H
#define KIV_SRC_PLATFORM_DECIMAL_SCAN_H

#include <string_view>

namespace KIV::detail {

// White space of the classic locale: blank, tab, line feed, vertical tab, form feed, return.
bool isClassicSpace(char byte);

// Reads a decimal int at the start of text as "%d" and stream extraction both do: leading white
// space, an optional sign, then digits up to the first other byte. A number beyond int gives the
// nearest limit. False, and value untouched, when no digit follows.
bool scanDecimal(std::string_view text, int& value);

}  // namespace KIV::detail

#endif
