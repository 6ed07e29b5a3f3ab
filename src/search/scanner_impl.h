#ifndef KIV_SRC_SEARCH_SCANNER_IMPL_H
#define KIV_SRC_SEARCH_SCANNER_IMPL_H

#include "search/gram_scan.h"
#include "search/prefix_ends.h"
#include "search/probes.h"
#include "search/two_way.h"
#include "simd/cpu_features.h"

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
  enum class Method { kGrams, kProbes, kTwoWay };

  bool scan(const unsigned char* text, std::size_t length, std::size_t& start) const;
  detail::ScanResult run(Method method, detail::SimdLevel level,
                         const detail::Windows& windows) const;
  detail::ScanResult probeScan(detail::SimdLevel level, const detail::Windows& windows) const;
  bool searchStream(const unsigned char* chunk, std::size_t length, std::size_t& position);
  bool findInStream(const unsigned char* chunk, std::size_t length, std::size_t& position);
  bool searchTail(const unsigned char* chunk, std::size_t length, std::size_t& position);
  void keepTail(const unsigned char* chunk, std::size_t length);

  bool m_incremental;
  std::vector<std::size_t> m_badCharacterShift;
  std::vector<std::size_t> m_goodSuffixShift;
  std::size_t m_last;
  std::vector<unsigned char> m_pattern;
  std::size_t m_consumed;
  std::vector<unsigned char> m_tail;

  // How windows are found; any exact method reports the same first occurrence. A filter on a
  // few rare pattern bytes, or for long patterns the gram filter in front of the Boyer-Moore
  // rules, comes first; where they let too many windows through, the other and then the
  // two-way search take over for a stretch of text.
  detail::Probes m_probes;
  detail::GramScan m_grams;
  detail::TwoWay m_twoWay;
  // Incremental kind only: what the tail keeps.
  detail::PrefixEnds m_prefixEnds;
  // The stream's first occurrence, once found; it stays the answer until reset().
  bool m_found;
  std::size_t m_foundPosition;
};

}  // namespace KIV::SearchAlgorithms

#endif
