#ifndef KIV_TOOLS_KIV_SHOWN_TEXT_H
#define KIV_TOOLS_KIV_SHOWN_TEXT_H

#include <string>
#include <string_view>

namespace KIV::Tool {

// Input bytes as a message may echo them: NUL as \0, other control bytes as \xHH (\x1b for
// ESC, so no escape sequence reaches the terminal), and text past 80 bytes cut at a character
// boundary with "…".
std::string shownText(std::string_view bytes);

}  // namespace KIV::Tool

#endif
