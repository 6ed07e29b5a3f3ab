/*
 * Searches run through searchWith, which presets the position to a marker value and returns the
 * found flag and the position as one Outcome. A miss is expected at position 0, so it passes only
 * if search itself stores that 0. The tests reuse one scanner for several texts, and cover zero
 * bytes, empty patterns and copies.
 */
#include <kiv/search_algorithms.h>

#include "search/search_outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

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
