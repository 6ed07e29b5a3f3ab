#ifndef KIV_SRC_CONFIG_TOKENIZER_H
#define KIV_SRC_CONFIG_TOKENIZER_H

#include "config/byte_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace KIV::detail {

// Appends the tokens of text to tokens (which is not cleared). Runs of separators split tokens;
// a quote byte protects everything up to the next same quote byte (or the end) and is dropped;
// a comment byte outside quotes ends the text. Quoted and unquoted stretches that touch form one
// token. Each token loses its leading and trailing spaces (tabs stay) and is dropped when empty,
// so the number of tokens tells whether the text had the expected form. One pass, never fails.
void tokenize(const std::string& text, std::vector<std::string>& tokens,
              const std::string& separators, const std::string& quotes,
              const std::string& comments);

// text without its leading (trimLeft) or trailing (trimRight) bytes that belong to set; a null
// set is the empty set.
std::string trimLeft(const std::string& text, const char* set);
std::string trimRight(const std::string& text, const char* set);

// tokenize with its byte sets prepared once, for a caller that splits many texts alike.
class Tokenizer {
public:
  Tokenizer(std::string_view separators, std::string_view quotes, std::string_view comments);

  // Replaces tokens by the tokens of text, split as tokenize splits it, viewing bytes kept in
  // storage (which is replaced too). Both keep their capacity, so a pair reused from one text to
  // the next stops allocating once it has grown to the longest text.
  void split(std::string_view text, std::string& storage,
             std::vector<std::string_view>& tokens) const;

private:
  ByteTable m_table;
};

}  // namespace KIV::detail

#endif
