#include "strings/latin1.h"

namespace KIV {

void decodeLatin1(const unsigned char* text, size_t size, uint32_t* codePoints) {
  for (size_t i = 0; i < size; ++i) codePoints[i] = text[i];
}

bool encodeLatin1(const uint32_t* codePoints, size_t count, char* text) {
  // Checking once at the end keeps the loop free of branches, so it runs as vector code.
  uint32_t seen = 0;
  for (size_t i = 0; i < count; ++i) {
    seen |= codePoints[i];
    text[i] = static_cast<char>(codePoints[i]);
  }
  return seen < 0x100;
}

}  // namespace KIV
