/*
 * Builds search inputs in which a pattern first occurs at a known position. A text and a pattern
 * of the same kind are made separately, chance occurrences are edited out of the text, and only
 * then is the pattern written in and its position checked. Random choices use fixed seeds, so
 * equal arguments give equal workloads as long as the installed files behind the English corpus
 * stay the same. That corpus is gathered once and shared by the English texts and patterns.
 */
#include "search/search_texts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace KIV::Bench {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunk = std::size_t{64} << 10;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<fs::path> installedTexts() {
  std::vector<fs::path> files;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/usr/share/common-licenses", ignored))
    if (entry.is_regular_file()) files.push_back(entry.path());
  for (const auto& entry : fs::directory_iterator("/usr/share/doc", ignored)) {
    const fs::path copyright = entry.path() / "copyright";
    if (fs::is_regular_file(copyright, ignored)) files.push_back(copyright);
  }
  // Directory order is unspecified, and the order here decides the corpus and so which patterns
  // are drawn from it.
  std::sort(files.begin(), files.end());
  return files;
}

// Each text once, in a fixed order: many packages of one source install the same file.
const std::string& englishCorpus() {
  static const std::string corpus = [] {
    std::set<std::string> seen;
    std::string all;
    for (const fs::path& file : installedTexts()) {
      std::string text = readFile(file);
      // The insertion reports whether the text is new, so a repeated file is compared by content,
      // not by path.
      if (seen.insert(text).second) all += text;
    }
    if (all.size() < (std::size_t{1} << 20))
      throw std::runtime_error("too little installed licence and copyright text for a benchmark");
    return all;
  }();
  return corpus;
}

// glibc's memmem stays linear on every input, unlike std::string_view::find.
std::size_t findFrom(const std::string& text, const std::string& pattern, std::size_t from) {
  // The search starts at from, but the result counts from the start of the text.
  const void* at = memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data())
            : std::string::npos;
}

// The last copy is cut to fit. The corpus must not be empty, or the text would never grow.
std::string repeated(const std::string& corpus, std::size_t size) {
  std::string text;
  text.reserve(size);
  while (text.size() < size) text.append(corpus, 0, std::min(corpus.size(), size - text.size()));
  return text;
}

std::string dna(std::size_t size, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string text(size, 'A');
  for (std::size_t i = 0; i < size; i += 32) {
    // One 64-bit draw serves 32 letters, two bits each, lowest bits first.
    std::uint64_t bits = random();
    for (std::size_t j = i; j < std::min(size, i + 32); ++j, bits >>= 2) text[j] = "ACGT"[bits & 3];
  }
  return text;
}

std::string periodic(std::size_t size) {
  std::string text;
  text.reserve(size + 1);
  while (text.size() < size) text += "ab";
  // Whole pairs overshoot an odd size by one: for 5 the text grows to 6 and is cut to ababa.
  text.resize(size);
  return text;
}

// A run of text as a reader would look for it: from the start of a word in lower case, at a
// place drawn with a seed of the pattern's length.
std::string englishPattern(std::size_t size) {
  const std::string& corpus = englishCorpus();
  std::mt19937_64 random(size);
  for (;;) {
    // Starting at 1 or later lets atWord look at the byte before.
    std::size_t start = 1 + random() % (corpus.size() - size - 1);
    const auto atWord = [&](std::size_t at) {
      return corpus[at - 1] == ' ' && std::islower(static_cast<unsigned char>(corpus[at]));
    };
    while (start + size < corpus.size() && !atWord(start)) ++start;
    std::string pattern = corpus.substr(start, size);
    // Prose, not a line break, file list or mail address.
    const auto prose = [](char c) {
      // strchr also matches the terminating zero, so a zero byte has to be ruled out first.
      return std::isalpha(static_cast<unsigned char>(c)) || (c != 0 && std::strchr(" ,.;:'()-", c));
    };
    // A rejected run leads to another draw from the same generator, so the choice still depends
    // only on the size and the corpus.
    if (pattern.size() == size && std::all_of(pattern.begin(), pattern.end(), prose))
      return pattern;
  }
}

std::string makePattern(TextKind kind, std::size_t size) {
  switch (kind) {
    case TextKind::English:
      return englishPattern(size);
    case TextKind::Dna:
      // Seeded apart from the text, which uses 1, so the pattern is not simply the text's own
      // beginning.
      return dna(size, 1000 + size);
    case TextKind::Periodic:
      // The last letter repeats the one before it and breaks the period: size 4 gives abaa, size 5
      // ababb. Neither occurs in the periodic text, yet all but the last byte matches there.
      return periodic(size - 1) + (size % 2 == 0 ? "a" : "b");
    case TextKind::Adversarial:
      break;
  }
  // In a text of a alone, everything but the final b matches at each place.
  return std::string(size - 1, 'a') + "b";
}

std::string makeText(TextKind kind, std::size_t size) {
  switch (kind) {
    case TextKind::English:
      return repeated(englishCorpus(), size);
    case TextKind::Dna:
      return dna(size, 1);
    case TextKind::Periodic:
      return periodic(size);
    case TextKind::Adversarial:
      break;
  }
  return std::string(size, 'a');
}

// Changes one byte of every occurrence to the next letter of the text's alphabet (a letter kept
// as a letter), until none is left.
void removeOccurrences(std::string& text, const std::string& pattern) {
  constexpr std::string_view kLetters = "etaoinshrdlucmfwypvbgkqjxzETAOINSHRDLUCMFWYPVBGKQJXZ";
  constexpr std::string_view kBases = "ACGT";
  std::size_t from = 0;
  for (std::size_t at; (at = findFrom(text, pattern, from)) != std::string::npos;) {
    char& byte = text[at + pattern.size() / 2];
    const std::string_view letters =
        kBases.find(byte) != std::string_view::npos ? kBases : kLetters;
    const std::size_t index = letters.find(byte);
    // The last letter wraps round to the first, so T becomes A among the bases; a byte in neither
    // alphabet becomes e.
    byte = letters[index == std::string_view::npos ? 0 : (index + 1) % letters.size()];
    // The new byte may complete another occurrence that starts earlier, so the search steps back.
    // With 8 bytes found at 100, byte 104 changes and the search resumes at 93, before any start
    // that could cover 104.
    from = at + 1 >= pattern.size() ? at + 1 - pattern.size() : 0;
  }
}

}  // namespace

const char* nameOf(TextKind kind) {
  switch (kind) {
    case TextKind::English:
      return "english";
    case TextKind::Dna:
      return "dna";
    case TextKind::Periodic:
      return "periodic";
    case TextKind::Adversarial:
      break;
  }
  return "adversarial";
}

namespace {

SearchWorkload placed(TextKind kind, std::size_t textSize, std::size_t patternSize,
                      std::size_t position) {
  SearchWorkload workload{makeText(kind, textSize), makePattern(kind, patternSize), position};
  // Must come before the placement, or the placed pattern would be edited out too.
  removeOccurrences(workload.text, workload.pattern);
  workload.text.replace(workload.position, patternSize, workload.pattern);
  // Writing the pattern in can form an earlier occurrence together with the bytes before it, which
  // this check catches.
  if (findFrom(workload.text, workload.pattern, 0) != workload.position)
    throw std::logic_error("the placed pattern is not the first occurrence");
  return workload;
}

}  // namespace

SearchWorkload makeWorkload(TextKind kind, std::size_t textSize, std::size_t patternSize) {
  // Puts half the pattern on each side of the point 64 KiB before the end, a chunk boundary when
  // the text is a multiple of 64 KiB. A 16-byte pattern starts 8 bytes before it.
  return placed(kind, textSize, patternSize, textSize - kChunk - patternSize / 2);
}

SearchWorkload makeWorkloadAtEnd(TextKind kind, std::size_t textSize, std::size_t patternSize) {
  return placed(kind, textSize, patternSize, textSize - patternSize);
}

}  // namespace KIV::Bench
