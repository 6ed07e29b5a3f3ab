#include "config/value_text.h"

#include <climits>

namespace KIV {

namespace {

bool isStreamSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }
bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

std::size_t skipSpace(std::string_view text, std::size_t from) {
  while (from < text.size() && isStreamSpace(text[from])) ++from;
  return from;
}

}  // namespace

bool extractInteger(std::string_view text, int& value) {
  std::size_t position = skipSpace(text, 0);
  if (position == text.size()) return false;
  const bool negative = text[position] == '-';
  if (negative || text[position] == '+') ++position;
  // Accumulating towards the sign's own limit keeps INT_MIN representable and never overflows.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; position < text.size() && isDigit(text[position]); ++position) {
    magnitude = magnitude * 10 + (text[position] - '0');
    if (magnitude > limit) magnitude = limit;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

bool extractWord(std::string_view text, std::string& word) {
  const std::size_t begin = skipSpace(text, 0);
  if (begin == text.size()) return false;
  std::size_t end = begin;
  while (end < text.size() && !isStreamSpace(text[end])) ++end;
  word.assign(text.substr(begin, end - begin));
  return true;
}

}  // namespace KIV
