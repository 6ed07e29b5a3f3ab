// tokenize with each of its users' sets of separators, quotes and comments: whatever the bytes,
// no token is empty or starts or ends with a blank, the tokens hold no more bytes than the text
// (one pass, nothing invented), and they are those of a plain byte-by-byte reading of the rules.
#include "config/tokenizer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Sets {
  const char* separators;
  const char* quotes;
  const char* comments;
};

const Sets userSets[] = {
    {"= ", "\"'", "#;"},  // configuration key-value lines
    {",", "\"", ""},      // option list
    {"=", "\"", ""},      // one option
};

bool in(const char* set, char byte) {
  for (; *set != '\0'; ++set) {
    if (*set == byte) return true;
  }
  return false;
}

// The rules read one byte at a time, building each token as a string: the oracle.
std::vector<std::string> plainTokens(const std::string& text, const Sets& sets) {
  std::vector<std::string> tokens;
  std::string token;
  bool open = false;
  const auto end = [&] {
    const std::size_t first = token.find_first_not_of(' ');
    if (first != std::string::npos)
      tokens.push_back(token.substr(first, token.find_last_not_of(' ') - first + 1));
    token.clear();
    open = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    if (in(sets.comments, byte)) break;
    if (in(sets.separators, byte)) {
      if (open) end();
    } else if (in(sets.quotes, byte)) {
      const std::size_t close = text.find(byte, i + 1);
      token += text.substr(i + 1, (close == std::string::npos ? text.size() : close) - i - 1);
      open = true;
      if (close == std::string::npos) break;
      i = close;
    } else {
      token += byte;
      open = true;
    }
  }
  if (open) end();
  return tokens;
}

void check(const std::string& text, const Sets& sets) {
  std::vector<std::string> tokens{"kept"};
  KIV::detail::tokenize(text, tokens, sets.separators, sets.quotes, sets.comments);
  if (tokens.front() != "kept") __builtin_trap();
  std::size_t bytes = 0;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token.empty() || token.front() == ' ' || token.back() == ' ') __builtin_trap();
    bytes += token.size();
  }
  if (bytes > text.size()) __builtin_trap();
  tokens.erase(tokens.begin());
  if (tokens != plainTokens(text, sets)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const Sets& sets : userSets) check(text, sets);
  return 0;
}
