/*
 * Converts stored texts to an int or a word, first skipping white space so that a blank text is
 * told apart and leaves the target alone.
 */
#include "config/value_text.h"

#include "platform/decimal_scan.h"

namespace KIV::detail {

namespace {

std::size_t skipSpace(std::string_view text, std::size_t from) {
  while (from < text.size() && isClassicSpace(text[from])) ++from;
  return from;
}

}  // namespace

// Unlike "%d", stream extraction stores 0 when no number follows.
bool extractInteger(std::string_view text, int& value) {
  if (skipSpace(text, 0) == text.size()) return false;
  if (!scanDecimal(text, value)) value = 0;
  return true;
}

bool extractWord(std::string_view text, std::string& word) {
  const std::size_t begin = skipSpace(text, 0);
  if (begin == text.size()) return false;
  // For "  ab c", begin is 2 and end stops at 4, giving "ab".
  std::size_t end = begin;
  while (end < text.size() && !isClassicSpace(text[end])) ++end;
  word.assign(text.substr(begin, end - begin));
  return true;
}

}  // namespace KIV::detail
