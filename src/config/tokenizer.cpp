#include "config/tokenizer.h"

#include "config/byte_table.h"

namespace KIV {

namespace {

enum : ByteTable::Flags { Separator = 1, Quote = 2, Comment = 4, Blank = 8 };
constexpr ByteTable::Flags Delimiter = Separator | Quote | Comment;
constexpr ByteTable::Flags Member = 1;

ByteTable tableOf(const char* set) {
  ByteTable table;
  if (set != nullptr) table.add(set, Member);
  return table;
}

void emit(std::string& token, const ByteTable& table, std::vector<std::string>& tokens) {
  std::string_view trimmed(token);
  trimmed = trimmed.substr(0, table.skipBack(trimmed, Blank));
  trimmed.remove_prefix(table.skip(trimmed, 0, Blank));
  if (!trimmed.empty()) tokens.emplace_back(trimmed);
  token.clear();
}

}  // namespace

void tokenize(const std::string& text, std::vector<std::string>& tokens,
              const std::string& separators, const std::string& quotes,
              const std::string& comments) {
  ByteTable table;
  table.add(separators, Separator);
  table.add(quotes, Quote);
  table.add(comments, Comment);
  table.add(" ", Blank);

  const std::size_t end = text.size();
  std::string token;
  std::size_t position = table.skip(text, 0, Separator);
  while (position < end) {
    std::size_t segmentEnd;
    if (table.has(text[position], Quote)) {
      const std::size_t close = text.find(text[position], position + 1);
      const std::size_t stop = close == std::string::npos ? end : close;
      token.append(text, position + 1, stop - position - 1);
      segmentEnd = close == std::string::npos ? end : close + 1;
    } else {
      segmentEnd = table.find(text, position, Delimiter);
      token.append(text, position, segmentEnd - position);
      if (segmentEnd < end && table.has(text[segmentEnd], Comment)) segmentEnd = end;
    }
    const std::size_t next = table.skip(text, segmentEnd, Separator);
    // A quote or ordinary byte right after the segment continues the same token.
    if (segmentEnd < end && next == segmentEnd) {
      position = next;
      continue;
    }
    emit(token, table, tokens);
    position = next;
  }
}

std::string trimLeft(const std::string& text, const char* set) {
  return text.substr(tableOf(set).skip(text, 0, Member));
}

std::string trimRight(const std::string& text, const char* set) {
  return text.substr(0, tableOf(set).skipBack(text, Member));
}

}  // namespace KIV
