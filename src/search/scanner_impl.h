#ifndef KIV_SRC_SEARCH_SCANNER_IMPL_H
#define KIV_SRC_SEARCH_SCANNER_IMPL_H

#include "search/window_filter.h"

#include <cstddef>
#include <vector>

namespace KIV::SearchAlgorithms {

// A preprocessed Boyer-Moore pattern with both shift rules, and for the incremental kind the
// state of the stream searched so far.
class Scanner_impl {
public:
  Scanner_impl(const char* pattern, std::size_t length, bool incremental);

  // One-shot kinds: the first occurrence in the text. Incremental kind: the text is the next
  // chunk of the stream and the position counts from the stream's start.
  bool search(const char* text, std::size_t length, std::size_t& position);

  // Starts a new stream.
  void reset();

  const std::vector<std::size_t>& badCharacterShift() const { return m_badCharacterShift; }
  const std::vector<std::size_t>& goodSuffixShift() const { return m_goodSuffixShift; }
  const std::vector<unsigned char>& tail() const { return m_tail; }
  std::size_t consumed() const { return m_consumed; }

private:
  bool scan(const unsigned char* text, std::size_t length, std::size_t& start) const;
  bool searchStream(const unsigned char* chunk, std::size_t length, std::size_t& position);
  bool findInStream(const unsigned char* chunk, std::size_t length, std::size_t& position);
  bool searchTail(const unsigned char* chunk, std::size_t length, std::size_t& position);
  void keepTail(const unsigned char* chunk, std::size_t length);
  std::size_t longestPrefixEnd(const unsigned char* bytes, std::size_t length) const;

  bool m_incremental;
  std::vector<std::size_t> m_badCharacterShift;
  std::vector<std::size_t> m_goodSuffixShift;
  std::size_t m_last;
  std::vector<unsigned char> m_pattern;
  std::size_t m_consumed;
  std::vector<unsigned char> m_tail;

  // Skips the windows that cannot hold an occurrence before the shift rules look at them.
  WindowFilter m_filter;
  // The stream's first occurrence, once found; it stays the answer until reset().
  bool m_found;
  std::size_t m_foundPosition;
};

}  // namespace KIV::SearchAlgorithms

#endif
