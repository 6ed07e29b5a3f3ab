#include <kiv/search_algorithms.h>

#include "search/search_outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

using KIV::SearchAlgorithms::Scanner;
using KIV::Test::Outcome;
using KIV::Test::searchWith;

TEST(Scanner, SearchesAreIndependent) {
  Scanner scanner("needle");
  EXPECT_EQ(searchWith(scanner, std::string("no match here")), (Outcome{false, 0}));
  EXPECT_EQ(searchWith(scanner, std::string("a needle")), (Outcome{true, 2}));
  // The text is 17 bytes long and holds the pattern at 0 and 11; the first place is the one
  // reported.
  EXPECT_EQ(searchWith(scanner, "needle and needle", std::size_t{17}), (Outcome{true, 0}));
  EXPECT_EQ(searchWith(scanner, std::string("needl")), (Outcome{false, 0}));
}

TEST(Scanner, PatternKeepsEmbeddedZeroBytes) {
  // The explicit length keeps the bytes after the zero. A pattern cut to "a" would be found at 0
  // in the text below, not at 3.
  const std::string pattern("a\0b", 3);
  Scanner fromString(pattern);
  Scanner fromBytes(pattern.data(), pattern.size());
  const std::string text("ab a\0b", 6);
  EXPECT_EQ(searchWith(fromString, text), (Outcome{true, 3}));
  EXPECT_EQ(searchWith(fromBytes, text.data(), text.size()), (Outcome{true, 3}));
  EXPECT_EQ(searchWith(fromString, std::string("ab a")), (Outcome{false, 0}));
}

// Callers may hand a pattern string wherever a scanner is expected.
TEST(Scanner, PatternStringConvertsToAScanner) {
  EXPECT_TRUE((std::is_convertible<const std::string&, Scanner>::value));
}

TEST(Scanner, EmptyPatternIsFoundAtTheStart) {
  Scanner scanner("");
  EXPECT_EQ(searchWith(scanner, std::string("text")), (Outcome{true, 0}));
  EXPECT_EQ(searchWith(scanner, std::string()), (Outcome{true, 0}));
}

TEST(Scanner, CopiesOwnTheirState) {
  auto source = std::make_unique<Scanner>("needle");
  Scanner copied(*source);
  Scanner assigned("other");
  assigned = *source;
  // With the source gone, both copies must search with state of their own.
  source.reset();
  EXPECT_EQ(searchWith(copied, std::string("a needle")), (Outcome{true, 2}));
  EXPECT_EQ(searchWith(assigned, std::string("a needle")), (Outcome{true, 2}));
  EXPECT_EQ(searchWith(assigned, std::string("other")), (Outcome{false, 0}));

  // Self-assignment: an operator that released its old state before copying would lose the pattern
  // here.
  Scanner& alias = assigned;
  assigned = alias;
  EXPECT_EQ(searchWith(assigned, std::string("one needle")), (Outcome{true, 4}));
}

namespace {

// Texts for a pattern: short and long enough for every path, with the pattern at the first and
// the last window or nowhere, and one of repeated bytes that passes the first and last bytes of
// the pattern at every other window.
std::vector<std::string> textsFor(const std::string& pattern) {
  std::vector<std::string> texts;
  for (const std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{16},
                                   std::size_t{300}, std::size_t{5000}, std::size_t{70000}}) {
    const std::string filler(length, '.');
    texts.push_back(filler);
    texts.push_back(pattern + filler);
    texts.push_back(filler + pattern);
  }
  if (!pattern.empty()) {
    std::string repetitive(3000, pattern.front());
    for (std::size_t at = 1; at < repetitive.size(); at += 2) repetitive[at] = pattern.back();
    texts.push_back(repetitive + pattern);
  }
  return texts;
}

Outcome expected(const std::string& pattern, const std::string& text) {
  return KIV::Test::findOutcome(pattern, text);
}

}  // namespace

// Short patterns are kept in the scanner itself (up to 7 bytes) or in a block of their own (up to
// 32) until a text needs more than a filter: each answer must be the same before and after that,
// in copies taken on either side of it, and in scanners assigned from them.
TEST(Scanner, ShortPatternsAnswerTheSameBeforeAndAfterTheyNeedMore) {
  // A zero byte among them, which the scanner must hold like any other.
  const std::string bytes("zq\0x7!#abc-quartz gneiss and basalt", 35);
  for (std::size_t length = 0; length <= 34; ++length) {
    const std::string pattern = bytes.substr(0, length);
    Scanner scanner(pattern);
    const Scanner before(scanner);
    std::vector<Scanner> copies;
    for (const std::string& text : textsFor(pattern)) {
      const std::string where =
          "pattern of " + std::to_string(length) + ", text of " + std::to_string(text.size());
      EXPECT_EQ(searchWith(scanner, text), expected(pattern, text)) << where;
      copies.push_back(scanner);
    }
    Scanner assigned("unrelated pattern");
    assigned = before;
    for (const std::string& text : textsFor(pattern)) {
      const Outcome want = expected(pattern, text);
      EXPECT_EQ(searchWith(scanner, text), want) << length;
      EXPECT_EQ(searchWith(assigned, text), want) << length;
      for (Scanner& copy : copies) ASSERT_EQ(searchWith(copy, text.data(), text.size()), want);
    }
  }
}

// A scanner may serve several threads at once, the first long text of each included.
TEST(Scanner, ThreadsShareOneScanner) {
  for (const std::string pattern : {"q7", "zq7!#ab", "zq7!#abc", "zq7!#abc-quartz gneiss basalt 32",
                                    "zq7!#abc-quartz gneiss basalt 33!"}) {
    Scanner scanner(pattern);
    const std::string longText = std::string(100000, '.') + pattern;
    const std::string shortText = "a short text with " + pattern + " in it";
    std::vector<Outcome> answers(16);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < answers.size(); ++t) {
      threads.emplace_back([&, t] {
        const std::string& text = t % 2 == 0 ? longText : shortText;
        answers[t] = searchWith(scanner, text);
        if (answers[t] == expected(pattern, text)) answers[t] = searchWith(scanner, longText);
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (const Outcome& answer : answers) EXPECT_EQ(answer, expected(pattern, longText)) << pattern;
  }
}
