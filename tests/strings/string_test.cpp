/*
 * Checks that a String carries its length apart from its bytes, so that zero bytes inside the text
 * survive creation, comparison, printing and copying. Each test builds its strings from a
 * std::string and reads them back through length(), c_str() or a stream. An OwnedString holds
 * them, except for one source that has to be destroyed by hand before its copy is read.
 */
#include <kiv/strings.h>

#include "strings/owned.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using KIV::String;
using namespace KIV::Test;

namespace {

OwnedString make(const std::string& text) {
  return OwnedString(String::create(text));
}

std::string printed(const String* text, std::ios_base& (*adjust)(std::ios_base&) = nullptr) {
  std::ostringstream out;
  out.fill('*');
  if (adjust != nullptr) out << adjust;
  out.width(6);
  // The width is set once: if inserting the text left it at 6, the "|" after it would be padded
  // too.
  out << text << "|" << text;
  return out.str();
}

}  // namespace

TEST(String, EmptyStringIsAZeroByte) {
  OwnedString empty(String::create());
  EXPECT_EQ(empty->length(), 0u);
  ASSERT_NE(empty->c_str(), nullptr);
  EXPECT_EQ(empty->c_str()[0], '\0');
  EXPECT_EQ(*empty, *make(""));
}

TEST(String, KeepsZeroBytesInsideTheText) {
  const std::string five("ab\0cd", 5);
  OwnedString text = make(five);
  EXPECT_EQ(text->length(), 5u);
  EXPECT_EQ(std::strlen(text->c_str()), 2u);
  // Six bytes for a text of five: the last one is the zero that follows the text.
  EXPECT_EQ(std::memcmp(text->c_str(), "ab\0cd", 6), 0);

  std::ostringstream out;
  out << text.get();
  EXPECT_EQ(out.str(), five);
}

TEST(String, ComparesLengthsThenBytes) {
  // In the last row a comparison that stopped at the zero byte would call the two texts equal.
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"abc", "abc", true},
      {"abc", "abd", false},
      {"ab", "abc", false},
      {"", "", true},
      {std::string("a\0b", 3), std::string("a\0c", 3), false},
      {std::string("a\0", 2), "a", false},
  };
  for (const Case& c : cases) {
    OwnedString a = make(c.a), b = make(c.b);
    EXPECT_EQ(*a == *b, c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(*a != *b, !c.equal) << c.a << " vs " << c.b;
  }
}

TEST(String, PrintsPaddedLikeAStdStringAndResetsTheWidth) {
  OwnedString abc = make("abc");
  EXPECT_EQ(printed(abc.get()), "***abc|abc");
  EXPECT_EQ(printed(abc.get(), std::left), "abc***|abc");
  OwnedString longer = make("abcdefgh");
  EXPECT_EQ(printed(longer.get()), "abcdefgh|abcdefgh");
}

TEST(String, CopyOutlivesItsSource) {
  String* source = String::create(std::string("x\0y", 3));
  OwnedString copy(String::create(source));
  EXPECT_EQ(*copy, *source);
  EXPECT_NE(copy->c_str(), source->c_str());
  // Ends the source first, so what follows must come from the copy's own bytes.
  source->destroy();
  EXPECT_EQ(copy->length(), 3u);
  EXPECT_EQ(std::memcmp(copy->c_str(), "x\0y", 4), 0);
}
