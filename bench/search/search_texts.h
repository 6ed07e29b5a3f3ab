#ifndef KIV_BENCH_SEARCH_SEARCH_TEXTS_H
#define KIV_BENCH_SEARCH_SEARCH_TEXTS_H

#include <cstddef>
#include <string>

namespace KIV::Bench {

// English: the licence texts and package copyright files that the Debian system installs,
// concatenated and repeated to the size asked for. Dna: uniformly random A, C, G, T.
// Adversarial: one byte repeated, searched for a pattern of that byte ending in another one.
// Periodic: "ab" repeated, searched for the text's first bytes with the last one changed, so
// that a filter on a few pattern bytes passes every other window.
enum class TextKind { English, Dna, Adversarial, Periodic };

const char* nameOf(TextKind kind);

// A text to search and a pattern whose only occurrence starts at `position`, near the text's end
// and across the boundary between its last two 64 KiB chunks.
struct SearchWorkload {
  std::string text;
  std::string pattern;
  std::size_t position;
};

// The same workload for the same arguments on every run (and the same installed texts).
SearchWorkload makeWorkload(TextKind kind, std::size_t textSize, std::size_t patternSize);

// The same text and pattern for texts of any size from the pattern's up, the only occurrence
// ending the text, so that a search reads all of it.
SearchWorkload makeWorkloadAtEnd(TextKind kind, std::size_t textSize, std::size_t patternSize);

}  // namespace KIV::Bench

#endif
