// tokenize with each of its users' sets of separators, quotes and comments: whatever the bytes,
// no token is empty or starts or ends with a blank, and the tokens hold no more bytes than the
// text (one pass, nothing invented).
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const Sets& sets : userSets) check(text, sets);
  return 0;
}
