#ifndef KIV_SEARCH_ALGORITHMS_H
#define KIV_SEARCH_ALGORITHMS_H

/// @file
/// Boyer-Moore search over texts and streams.

#include <kiv/export.h>

#include <cstddef>
#include <string>

/// Boyer-Moore search on raw bytes: no case folding, no encoding, zero bytes are ordinary bytes.
/// Every search reports the first occurrence. An empty pattern is found at position 0.
namespace KIV::SearchAlgorithms {

/// Finds the pattern (first) in the text (second). True with the index of the first occurrence,
/// or false with position 0.
KIV_API bool boyerMoore(const char* pattern, std::size_t patternLength, const char* text,
                        std::size_t textLength, std::size_t& position);

class Scanner_impl;

/// The state and the search shared by Scanner and IncrementalScanner; not used on its own.
class KIV_API BasicScanner {
public:
  ///@{
  /// True with the position of the first occurrence, or false with position 0; see the two
  /// classes below for what the position counts from.
  bool search(const std::string& text, std::size_t& position);
  bool search(const char* text, std::size_t length, std::size_t& position);
  ///@}

protected:
  /// Preprocesses length bytes of pattern; incremental adds the state of a stream.
  BasicScanner(const char* pattern, std::size_t length, bool incremental);
  ///@{
  /// A deep copy of the whole state, the stream's included; self-assignment is safe.
  BasicScanner(const BasicScanner& other);
  BasicScanner& operator=(const BasicScanner& other);
  ///@}
  ~BasicScanner();

  /// Starts a new stream (IncrementalScanner only).
  void reset();

private:
  Scanner_impl* m_impl;
};

/// One pattern, preprocessed once, searched for in any number of independent texts. Searching
/// never changes the scanner, so one Scanner may serve several threads at once.
class KIV_API Scanner : public BasicScanner {
public:
  ///@{
  /// The pattern's bytes (length of them from a pointer), zero bytes included.
  Scanner(const std::string& pattern);
  Scanner(const char* pattern, std::size_t length);
  ///@}
  ///@{
  /// A deep copy; self-assignment is safe.
  Scanner(const Scanner& other) = default;
  Scanner& operator=(const Scanner& other) = default;
  ///@}
  ~Scanner() = default;
};

/// One pattern searched for in a stream given in consecutive chunks: occurrences that straddle
/// chunk boundaries are found, and positions count from the start of the stream. Once an
/// occurrence is found, every later search reports it again until reset() starts a new stream.
/// Copies carry the stream state with them.
class KIV_API IncrementalScanner : public BasicScanner {
public:
  ///@{
  /// The pattern's bytes (length of them from a pointer), zero bytes included; a new stream.
  IncrementalScanner(const std::string& pattern);
  IncrementalScanner(const char* pattern, std::size_t length);
  ///@}
  ///@{
  /// A deep copy, the stream state included; self-assignment is safe.
  IncrementalScanner(const IncrementalScanner& other) = default;
  IncrementalScanner& operator=(const IncrementalScanner& other) = default;
  ///@}
  ~IncrementalScanner() = default;

  /// Starts a new stream; the pattern is kept.
  using BasicScanner::reset;
};

}  // namespace KIV::SearchAlgorithms

#endif
