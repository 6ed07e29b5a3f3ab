#ifndef KIV_BENCH_SEARCH_SEARCH_TEXTS_H
#define KIV_BENCH_SEARCH_SEARCH_TEXTS_H

#include <cstddef>
#include <string>

namespace KIV::Bench {

enum class TextKind { English, Dna };

const char* nameOf(TextKind kind);

// A text to search and a pattern whose only occurrence starts at `position`, near the text's end.
struct SearchWorkload {
  std::string text;
  std::string pattern;
  std::size_t position;
};

// The same workload for the same arguments on every run: English-like sentences of words drawn
// from a list of common words by their frequency, or uniformly random A, C, G, T.
SearchWorkload makeWorkload(TextKind kind, std::size_t textSize, std::size_t patternSize);

}  // namespace KIV::Bench

#endif
