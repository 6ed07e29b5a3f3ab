#include "config/tokenizer.h"

namespace KIV::detail {

namespace {

enum : ByteTable::Flags { kSeparator = 1, kQuote = 2, kComment = 4, kBlank = 8 };
constexpr ByteTable::Flags kDelimiter = kSeparator | kQuote | kComment;
constexpr ByteTable::Flags kMember = 1;

ByteTable tableOf(const char* set) {
  ByteTable table;
  if (set != nullptr) table.add(set, kMember);
  return table;
}

// Ends a token: trimmed of blanks, kept when not empty.
void emit(const ByteTable& table, std::string_view token, std::vector<std::string_view>& tokens) {
  token = token.substr(0, table.skipBack(token, kBlank));
  token.remove_prefix(table.skip(token, 0, kBlank));
  if (!token.empty()) tokens.push_back(token);
}

}  // namespace

Tokenizer::Tokenizer(std::string_view separators, std::string_view quotes,
                     std::string_view comments) {
  m_table.add(separators, kSeparator);
  m_table.add(quotes, kQuote);
  m_table.add(comments, kComment);
  m_table.add(" ", kBlank);
}

void Tokenizer::split(std::string_view text, std::string& storage,
                      std::vector<std::string_view>& tokens) const {
  tokens.clear();
  storage.clear();
  // Tokens never hold more bytes than the text, so the views stay valid while storage grows.
  storage.reserve(text.size());
  const std::size_t end = text.size();
  // A token of one stretch is viewed in text itself; only stretches that touch are joined, in
  // storage from joinedStart on.
  std::string_view token;
  std::size_t stretches = 0;
  std::size_t joinedStart = 0;
  std::size_t position = m_table.skip(text, 0, kSeparator);
  while (position < end) {
    std::size_t segmentEnd;
    std::string_view segment;
    if (m_table.has(text[position], kQuote)) {
      const std::size_t close = text.find(text[position], position + 1);
      const std::size_t stop = close == std::string_view::npos ? end : close;
      segment = text.substr(position + 1, stop - position - 1);
      segmentEnd = close == std::string_view::npos ? end : close + 1;
    } else {
      segmentEnd = m_table.find(text, position, kDelimiter);
      segment = text.substr(position, segmentEnd - position);
      if (segmentEnd < end && m_table.has(text[segmentEnd], kComment)) segmentEnd = end;
    }
    if (stretches == 0) {
      token = segment;
    } else {
      if (stretches == 1) {
        joinedStart = storage.size();
        storage.append(token);
      }
      storage.append(segment);
    }
    ++stretches;
    position = m_table.skip(text, segmentEnd, kSeparator);
    // A quote or ordinary byte right after the segment continues the same token.
    if (segmentEnd < end && position == segmentEnd) continue;
    if (stretches > 1) token = std::string_view(storage).substr(joinedStart);
    emit(m_table, token, tokens);
    stretches = 0;
  }
}

void tokenize(const std::string& text, std::vector<std::string>& tokens,
              const std::string& separators, const std::string& quotes,
              const std::string& comments) {
  std::string storage;
  std::vector<std::string_view> views;
  Tokenizer(separators, quotes, comments).split(text, storage, views);
  tokens.insert(tokens.end(), views.begin(), views.end());
}

std::string trimLeft(const std::string& text, const char* set) {
  return text.substr(tableOf(set).skip(text, 0, kMember));
}

std::string trimRight(const std::string& text, const char* set) {
  return text.substr(0, tableOf(set).skipBack(text, kMember));
}

}  // namespace KIV::detail
