/*
 * Wraps the descriptor-level calls behind standard streams, so callers pass a FILE pointer and
 * need no platform conditionals of their own.
 */
#include "console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace KIV::Tool {

#ifdef _WIN32
void useBinaryMode(std::FILE* stream) {
  _setmode(_fileno(stream), _O_BINARY);
}
bool isTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}
#else
void useBinaryMode(std::FILE*) {}
bool isTerminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) != 0;
}
#endif

}  // namespace KIV::Tool
