/*
 * Runs the tokenizer and the two trim functions on short texts and compares the results byte for
 * byte. Two helpers fix the sets of quotes and comment signs: one for configuration lines, one for
 * option lists, where the caller picks the separators and nothing starts a comment. The later
 * tests pass their own sets to reach the limits.
 */
#include "config/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KIV::detail::tokenize;
using Tokens = std::vector<std::string>;

namespace {

struct TokenCase {
  std::string text;
  Tokens expected;
};

Tokens configurationTokens(const std::string& text) {
  Tokens tokens;
  tokenize(text, tokens, "= ", "\"'", "#;");
  return tokens;
}

Tokens optionTokens(const std::string& text, const std::string& separators) {
  Tokens tokens;
  tokenize(text, tokens, separators, "\"", "");
  return tokens;
}

}  // namespace

TEST(Tokenize, ConfigurationLines) {
  // Runs of separators count as one and leave no empty tokens. Quotes shield separators and
  // comment signs, but a quoted value still loses its outer spaces, so '  padded  ' gives "padded"
  // and a quoted empty text gives nothing. A tab neither separates nor is trimmed. A quote left
  // open reaches to the end of the text.
  const TokenCase cases[] = {
      {"key = value", {"key", "value"}},
      {"key=value", {"key", "value"}},
      {"key == value", {"key", "value"}},
      {"  = key  =value=  ", {"key", "value"}},
      {"\"a b\"", {"a b"}},
      {"'a b'", {"a b"}},
      {"key = value # note", {"key", "value"}},
      {"# key = value", {}},
      {"key = va#lue", {"key", "va"}},
      {"key = \"va#l;ue\"", {"key", "va#l;ue"}},
      {"key = 'say \"hi\"'", {"key", "say \"hi\""}},
      {"", {}},
      {"= =  = ", {}},
      {"key = \"\"", {"key"}},
      {"key = ''", {"key"}},
      {"key = first second", {"key", "first", "second"}},
      {"key\t= value", {"key\t", "value"}},
      {"key = \t", {"key", "\t"}},
      {"key = \"abc", {"key", "abc"}},
      {"key = \"", {"key"}},
      {"key = '  padded  '", {"key", "padded"}},
      {"ab\"c d\"e", {"abc de"}},
      {"a\"b\"'c'd = x", {"abcd", "x"}},
      {"a\"\"b", {"ab"}},
      {"key = v\"#\"#rest", {"key", "v#"}},
      {std::string("k\0y = v\0", 8), {std::string("k\0y", 3), std::string("v\0", 2)}},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(configurationTokens(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(Tokenize, AdjacentStretchesFormOneTokenOfTheirBytes) {
  const Tokens tokens = configurationTokens("ab\"c d\"e");
  ASSERT_EQ(tokens.size(), 1u);
  // 2 bytes for ab, 3 for the quoted part with its blank and 1 for e; the quotes themselves are
  // not kept.
  EXPECT_EQ(tokens[0].size(), 6u);
}

TEST(Tokenize, OptionLists) {
  EXPECT_EQ(optionTokens("a=1,b=2", ","), (Tokens{"a=1", "b=2"}));
  EXPECT_EQ(optionTokens("a=1", "="), (Tokens{"a", "1"}));
  EXPECT_EQ(optionTokens("a=\"1,2\"", ","), (Tokens{"a=1,2"}));
  // The blank between two commas is trimmed to nothing and dropped like the empty stretches.
  EXPECT_EQ(optionTokens(",,a=1,, ,b=2,", ","), (Tokens{"a=1", "b=2"}));
  EXPECT_EQ(optionTokens("a=1 # ; 'x'", ","), (Tokens{"a=1 # ; 'x'"}));
}

TEST(Tokenize, AppendsWithoutClearing) {
  Tokens tokens{"kept"};
  tokenize("a b", tokens, " ", "", "");
  EXPECT_EQ(tokens, (Tokens{"kept", "a", "b"}));
}

TEST(Tokenize, EmptySetsGiveTheWholeTextTrimmedOfSpaces) {
  Tokens tokens;
  tokenize("  a,b\t ", tokens, "", "", "");
  // The last space goes, then the tab stops the trimming.
  EXPECT_EQ(tokens, (Tokens{"a,b\t"}));
}

TEST(Tokenize, EveryByteValue) {
  std::string bytes;
  // The counter is an int, since an unsigned char would wrap from 255 to 0 and never end the loop.
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  Tokens tokens;
  tokenize(bytes + bytes, tokens, "= ", "\"'", "#;");
  // The blank 0x20 ends the first token; "!" then touches a double quote that closes only in
  // the second copy, where the "#" right after it ends the text.
  const Tokens expected{bytes.substr(0, 0x20), "!" + bytes.substr(0x23) + bytes.substr(0, 0x22)};
  EXPECT_EQ(tokens, expected);
}

TEST(Trim, RemovesBytesOfTheSetAtOneEnd) {
  EXPECT_EQ(KIV::detail::trimLeft(" \t a b \t ", " \t"), "a b \t ");
  EXPECT_EQ(KIV::detail::trimRight(" \t a b \t ", " \t"), " \t a b");
  EXPECT_EQ(KIV::detail::trimLeft(" \t ", " \t"), "");
  EXPECT_EQ(KIV::detail::trimRight(" \t ", " \t"), "");
  EXPECT_EQ(KIV::detail::trimLeft("", " "), "");
  EXPECT_EQ(KIV::detail::trimRight("", " "), "");
  EXPECT_EQ(KIV::detail::trimLeft("xxaxx", "x"), "axx");
  EXPECT_EQ(KIV::detail::trimRight("xxaxx", "x"), "xxa");
  EXPECT_EQ(KIV::detail::trimLeft("abc", ""), "abc");
  // A null set trims nothing, like the empty one above.
  EXPECT_EQ(KIV::detail::trimRight("abc", nullptr), "abc");
  EXPECT_EQ(KIV::detail::trimLeft("\xff\x80z", "\x80\xff"), "z");
}
