#ifndef KIV_TOOLS_KIV_CONSOLE_H
#define KIV_TOOLS_KIV_CONSOLE_H

#include <cstdio>

namespace KIV::Tool {

// Switches a standard stream to binary mode, so that bytes pass unchanged on Windows too
// (no CRLF translation, no end at a 0x1A byte). Nothing to do elsewhere.
void useBinaryMode(std::FILE* stream);

// Whether the stream is attached to a terminal (for progress lines).
bool isTerminal(std::FILE* stream);

}  // namespace KIV::Tool

#endif
