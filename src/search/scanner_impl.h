#ifndef KIV_SRC_SEARCH_SCANNER_IMPL_H
#define KIV_SRC_SEARCH_SCANNER_IMPL_H

#include "search/gram_scan.h"
#include "search/prefix_ends.h"
#include "search/probe_scan.h"
#include "search/probes.h"
#include "search/short_scan.h"
#include "search/two_way.h"
#include "simd/cpu_features.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace KIV::SearchAlgorithms {

// A Boyer-Moore pattern, and for the incremental kind the state of the stream searched so far.
// Each search spends on preparation only what its text can repay: a text of few windows is
// searched with nothing prepared, a short one with a filter on the pattern's first and last
// bytes, and only longer texts (or a filter that lets too many windows through) build the
// tables, once per scanner.
class Scanner_impl {
public:
  // Texts shorter than this are searched on the first and last bytes alone.
  static constexpr std::size_t kEndProbesText = std::size_t{4} << 10;
  // Texts shorter than this are searched by the probe filter alone until a longer text (or a
  // filter that gave way) has built the tables.
  static constexpr std::size_t kShortText = std::size_t{64} << 10;

  Scanner_impl(const char* pattern, std::size_t length, bool incremental);
  Scanner_impl(const Scanner_impl& other);
  Scanner_impl& operator=(const Scanner_impl&) = delete;
  ~Scanner_impl();

  // One-shot kinds: the first occurrence in the text. Incremental kind: the text is the next
  // chunk of the stream and the position counts from the stream's start.
  bool search(const char* text, std::size_t length, std::size_t& position) {
    if (!m_incremental && detail::isShortSearch(m_length, length))
      return detail::findShort(m_pattern, m_length, bytesOf(text), length, position);
    if (m_incremental || !isEndProbesSearch(m_length, length))
      return searchLonger(text, length, position);
    const detail::ScanResult result = scanShort(m_pattern, m_length, bytesOf(text), length);
    if (result.stop == detail::ScanStop::kBudget)
      return searchRest(bytesOf(text), length, result.start, position);
    return report(result, position);
  }

  // Starts a new stream.
  void reset();

  // The memory a scanner held its pattern in before this state replaced it: a search that began
  // earlier may still read it, so it goes with this state (a copy of the state does without).
  using Retired = std::unique_ptr<const void, void (*)(const void*)>;
  void keepAlive(Retired retired) noexcept { m_retired = std::move(retired); }

  // The search of one text without a scanner of its own.
  static bool searchOnce(const char* pattern, std::size_t m, const char* text, std::size_t n,
                         std::size_t& position) {
    if (detail::isShortSearch(m, n))
      return detail::findShort(bytesOf(pattern), m, bytesOf(text), n, position);
    if (!isEndProbesSearch(m, n)) return searchOnceLonger(pattern, m, text, n, position);
    const detail::ScanResult result = scanShort(bytesOf(pattern), m, bytesOf(text), n);
    if (result.stop == detail::ScanStop::kBudget)
      return searchOnceRest(bytesOf(pattern), m, bytesOf(text), n, result.start, position);
    return report(result, position);
  }

  // A one-shot search of a text shorter than kEndProbesText starts in the caller's body, with
  // nothing prepared: on a few hundred bytes the calls that reach the other paths would cost as
  // much as the search.
  static bool isEndProbesSearch(std::size_t m, std::size_t n) {
    return m != 0 && n >= m && n < kEndProbesText;
  }
  // The short path for few windows, the end-probe kernel beyond (and for longer patterns).
  static detail::ScanResult scanShort(const unsigned char* pattern, std::size_t m,
                                      const unsigned char* text, std::size_t n) {
    std::size_t at = 0;
    if (!detail::isShortSearch(m, n)) return detail::endScan({pattern, m, text, n, 0});
    if (detail::findShort(pattern, m, text, n, at)) return {detail::ScanStop::kFound, at};
    return {detail::ScanStop::kEnd, 0};
  }
  static bool report(const detail::ScanResult& result, std::size_t& position) {
    const bool found = result.stop == detail::ScanStop::kFound;
    position = found ? result.start : 0;
    return found;
  }

  // Built by the first call that needs them (these accessors included).
  const std::vector<std::size_t>& badCharacterShift() const { return tables().badCharacterShift; }
  const std::vector<std::size_t>& goodSuffixShift() const { return tables().goodSuffixShift; }
  bool hasTables() const { return m_tables.load(std::memory_order_acquire) != nullptr; }

  const std::vector<unsigned char>& tail() const { return m_tail; }
  std::size_t consumed() const { return m_consumed; }

private:
  enum class Method { kGrams, kProbes, kTwoWay };

  // How windows are found in longer texts; any exact method reports the same first occurrence.
  // A filter on a few rare pattern bytes, or for long patterns the gram filter in front of the
  // Boyer-Moore rules, comes first; where they let too many windows through, the other and then
  // the two-way search take over for a stretch of text.
  struct Tables {
    Tables(const unsigned char* pattern, std::size_t m);

    std::vector<std::size_t> badCharacterShift;
    std::vector<std::size_t> goodSuffixShift;
    detail::Probes probes;
    detail::GramScan grams;
    detail::TwoWay twoWay;
  };

  static const unsigned char* bytesOf(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
  }

  // The search with the tables from window `from` on, where a filter gave way.
  bool searchRest(const unsigned char* text, std::size_t length, std::size_t from,
                  std::size_t& position) const;
  bool searchLonger(const char* text, std::size_t length, std::size_t& position);
  static bool searchOnceLonger(const char* pattern, std::size_t m, const char* text, std::size_t n,
                               std::size_t& position);
  // Out of line, so that the scanner it borrows for the tables costs the short search no frame.
  static bool searchOnceRest(const unsigned char* pattern, std::size_t m, const unsigned char* text,
                             std::size_t n, std::size_t from, std::size_t& position);

  // The one-shot search reads the caller's pattern where it is, for the length of the call.
  struct Borrowed {};
  Scanner_impl(const unsigned char* pattern, std::size_t length, Borrowed);

  // Several threads may search one Scanner: the first to need the tables publishes them, and
  // a thread that lost the race uses the winner's.
  const Tables& tables() const;
  // The probes of a search of a text too long for the end probes before the tables exist.
  detail::Probes probesFor() const;
  // The six probes, chosen at the first search that needs them and kept; a thread that finds
  // them being kept by another uses its own choice.
  detail::Probes keptProbes() const;

  bool scan(const unsigned char* text, std::size_t length, std::size_t& start) const;
  bool scanWithTables(const unsigned char* text, std::size_t length, std::size_t from,
                      std::size_t& start) const;
  detail::ScanResult run(const Tables& tables, Method method,
                         const detail::SearchWindows& windows) const;
  bool searchStream(const unsigned char* chunk, std::size_t length, std::size_t& position);
  bool findInStream(const unsigned char* chunk, std::size_t length, std::size_t& position);
  bool searchTail(const unsigned char* chunk, std::size_t length, std::size_t& position);
  void keepTail(const unsigned char* chunk, std::size_t length);

  bool m_incremental;
  bool m_borrowed;
  // A copy of the pattern in place of the caller's, kept in the object while it is short so that
  // a scanner built for one text costs one allocation.
  const unsigned char* keep(const unsigned char* pattern, std::size_t length);

  // The pattern's own copy, except while borrowed; m_pattern points to the bytes searched for.
  static constexpr std::size_t kInlinePattern = 32;
  unsigned char m_inline[kInlinePattern];
  std::vector<unsigned char> m_copy;
  const unsigned char* m_pattern;
  std::size_t m_length;
  std::size_t m_last;
  mutable std::atomic<Tables*> m_tables{nullptr};
  enum ProbeState { kNoProbes, kKeepingProbes, kKeptProbes };
  mutable std::atomic<int> m_probeState{kNoProbes};
  mutable detail::Probes m_probes;

  // Incremental kind only: the stream so far and what its tail keeps.
  std::size_t m_consumed;
  std::vector<unsigned char> m_tail;
  detail::PrefixEnds m_prefixEnds;
  // The stream's first occurrence, once found; it stays the answer until reset().
  bool m_found;
  std::size_t m_foundPosition;

  Retired m_retired{nullptr, nullptr};
};

}  // namespace KIV::SearchAlgorithms

#endif
