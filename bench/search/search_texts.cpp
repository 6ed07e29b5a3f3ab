#include "search/search_texts.h"

#include <cctype>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace KIV::Bench {

namespace {

// Common English words, most frequent first; they are drawn with weights 1 / rank.
const char* const kWords[] = {
    "the",         "of",         "and",         "to",          "a",       "in",       "is",
    "that",        "for",        "it",          "as",          "was",     "with",     "be",
    "by",          "on",         "not",         "he",          "this",    "are",      "or",
    "his",         "from",       "at",          "which",       "but",     "have",     "an",
    "had",         "they",       "you",         "were",        "their",   "one",      "all",
    "we",          "can",        "her",         "has",         "there",   "been",     "if",
    "more",        "when",       "will",        "would",       "who",     "so",       "no",
    "she",         "other",      "its",         "may",         "these",   "what",     "them",
    "than",        "some",       "him",         "time",        "into",    "only",     "do",
    "could",       "new",        "about",       "two",         "first",   "then",     "also",
    "any",         "like",       "my",          "should",      "our",     "now",      "such",
    "over",        "man",        "most",        "very",        "after",   "made",     "before",
    "must",        "years",      "where",       "through",     "between", "many",     "people",
    "state",       "world",      "even",        "much",        "back",    "good",     "each",
    "those",       "well",       "never",       "under",       "same",    "while",    "last",
    "might",       "great",      "three",       "still",       "house",   "because",  "without",
    "again",       "general",    "however",     "school",      "system",  "water",    "number",
    "often",       "against",    "since",       "public",      "during",  "always",   "something",
    "small",       "country",    "government",  "another",     "called",  "several",  "thought",
    "important",   "national",   "together",    "present",     "around",  "american", "problem",
    "possible",    "different",  "development", "thing",       "power",   "members",  "certain",
    "second",      "known",      "program",     "interest",    "whether", "course",   "business",
    "political",   "although",   "until",       "toward",      "become",  "across",   "perhaps",
    "information", "experience", "example",     "history",     "process", "question", "position",
    "particular",  "various",    "structure",   "material",    "surface", "boundary", "element",
    "pressure",    "solution",   "function",    "analysis",    "method",  "results",  "temperature",
    "velocity",    "density",    "condition",   "measurement",
};

std::string englishLike(std::size_t size, unsigned seed) {
  std::vector<double> weights;
  for (std::size_t rank = 1; rank <= std::size(kWords); ++rank)
    weights.push_back(1.0 / static_cast<double>(rank));
  std::mt19937_64 random(seed);
  std::discrete_distribution<std::size_t> word(weights.begin(), weights.end());
  std::uniform_int_distribution<int> sentenceLength(4, 20), punctuation(0, 9);
  std::string text;
  text.reserve(size + 64);
  while (text.size() < size) {
    const int words = sentenceLength(random);
    for (int w = 0; w < words; ++w) {
      std::string next = kWords[word(random)];
      if (w == 0) next[0] = static_cast<char>(next[0] - 'a' + 'A');
      text += next;
      text += w + 1 == words ? ". " : (punctuation(random) == 0 ? ", " : " ");
    }
  }
  text.resize(size);
  return text;
}

std::string dna(std::size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string text(size, 'A');
  for (std::size_t i = 0; i < size; i += 32) {
    std::uint64_t bits = random();
    for (std::size_t j = i; j < std::min(size, i + 32); ++j, bits >>= 2) text[j] = "ACGT"[bits & 3];
  }
  return text;
}

std::string makeText(TextKind kind, std::size_t size, unsigned seed) {
  return kind == TextKind::English ? englishLike(size, seed) : dna(size, seed);
}

// A pattern that looks like the text: for English it starts at a word in lower case, so that its
// first byte is no rarer than the text's bytes are.
std::string makePattern(TextKind kind, std::size_t size) {
  const std::string source = makeText(kind, size + 4096, static_cast<unsigned>(1000 + size));
  std::size_t start = 1000;
  if (kind == TextKind::English)
    while (source[start - 1] != ' ' || !std::islower(static_cast<unsigned char>(source[start])))
      ++start;
  return source.substr(start, size);
}

// Changes one byte of every occurrence, staying within the text's alphabet, until none is left.
void removeOccurrences(TextKind kind, std::string& text, const std::string& pattern) {
  const std::string_view letters =
      kind == TextKind::English ? "etaoinshrdlucmfwypvbgkqjxz" : "ACGT";
  std::size_t from = 0;
  for (std::size_t at;
       (at = std::string_view(text).find(pattern, from)) != std::string_view::npos;) {
    char& byte = text[at + pattern.size() / 2];
    const std::size_t index = letters.find(byte);
    byte = letters[index == std::string_view::npos ? 0 : (index + 1) % letters.size()];
    from = at + 1 >= pattern.size() ? at + 1 - pattern.size() : 0;
  }
}

}  // namespace

const char* nameOf(TextKind kind) {
  return kind == TextKind::English ? "english" : "dna";
}

SearchWorkload makeWorkload(TextKind kind, std::size_t textSize, std::size_t patternSize) {
  SearchWorkload workload{makeText(kind, textSize, 1), makePattern(kind, patternSize), 0};
  removeOccurrences(kind, workload.text, workload.pattern);
  // Across the boundary between the last two 64 KiB chunks.
  workload.position = textSize - 65536 - patternSize / 2;
  workload.text.replace(workload.position, patternSize, workload.pattern);
  if (std::string_view(workload.text).find(workload.pattern) != workload.position)
    throw std::logic_error("the placed pattern is not the first occurrence");
  return workload;
}

}  // namespace KIV::Bench
