#ifndef KIV_TOOLS_KIV_SHOWN_TEXT_H
#define KIV_TOOLS_KIV_SHOWN_TEXT_H

#include <string>
#include <string_view>

namespace KIV::Tool {

// The one rule by which the tool echoes bytes it did not write itself (file contents, file
// names, arguments, the library's settings), so that nothing reaches a terminal raw: NUL as \0,
// other control bytes (C0, DEL) as \xHH (\x1b for ESC), bytes that are not standard UTF-8 as
// \xHH, and the characters that control a terminal or reorder text as \u{HHHH}: the C1 controls
// U+0080-U+009F and the bidirectional controls (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069). A line feed is kept where keepLineFeeds says so. Escaped text is left as it
// is by a second pass.
std::string escapedText(std::string_view bytes, bool keepLineFeeds = false);

// escapedText of a token or line, cut past 80 bytes of input at a character boundary with "…".
std::string shownText(std::string_view bytes);

// shownText of the bytes, appended to shown: no string of its own per token.
void appendShownText(std::string& shown, std::string_view bytes);

}  // namespace KIV::Tool

#endif
