#ifndef KIV_SEARCH_ALGORITHMS_H
#define KIV_SEARCH_ALGORITHMS_H

#include <kiv/export.h>

#include <cstddef>
#include <string>

namespace KIV::SearchAlgorithms {

// Boyer-Moore search on raw bytes: no case folding, no encoding, zero bytes are ordinary bytes.
// Every search reports the first occurrence. An empty pattern is found at position 0.

// Finds the pattern (first) in the text (second). True with the index of the first occurrence,
// or false with position 0.
KIV_API bool boyerMoore(const char* pattern, std::size_t patternLength, const char* text,
                        std::size_t textLength, std::size_t& position);

class Scanner_impl;

// The state and the search shared by Scanner and IncrementalScanner; not used on its own.
class KIV_API BasicScanner {
public:
  // True with the position of the first occurrence, or false with position 0; see the two
  // classes below for what the position counts from.
  bool search(const std::string& text, std::size_t& position);
  bool search(const char* text, std::size_t length, std::size_t& position);

protected:
  BasicScanner(const char* pattern, std::size_t length, bool incremental);
  BasicScanner(const BasicScanner& other);
  BasicScanner& operator=(const BasicScanner& other);
  ~BasicScanner();

  // Starts a new stream (IncrementalScanner only).
  void reset();

private:
  Scanner_impl* m_impl;
};

// One pattern, preprocessed once, searched for in any number of independent texts. Searching
// never changes the scanner, so one Scanner may serve several threads at once.
class KIV_API Scanner : public BasicScanner {
public:
  Scanner(const std::string& pattern);
  Scanner(const char* pattern, std::size_t length);
  Scanner(const Scanner& other) = default;
  Scanner& operator=(const Scanner& other) = default;
  ~Scanner() = default;
};

// One pattern searched for in a stream given in consecutive chunks: occurrences that straddle
// chunk boundaries are found, and positions count from the start of the stream. Once an
// occurrence is found, every later search reports it again until reset() starts a new stream.
// Copies carry the stream state with them.
class KIV_API IncrementalScanner : public BasicScanner {
public:
  IncrementalScanner(const std::string& pattern);
  IncrementalScanner(const char* pattern, std::size_t length);
  IncrementalScanner(const IncrementalScanner& other) = default;
  IncrementalScanner& operator=(const IncrementalScanner& other) = default;
  ~IncrementalScanner() = default;

  // Starts a new stream; the pattern is kept.
  using BasicScanner::reset;
};

}  // namespace KIV::SearchAlgorithms

#endif
