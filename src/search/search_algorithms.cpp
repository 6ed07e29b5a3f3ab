#include <kiv/search_algorithms.h>

#include "search/scanner_impl.h"

#include <memory>

namespace KIV::SearchAlgorithms {

bool boyerMoore(const char* pattern, std::size_t patternLength, const char* text,
                std::size_t textLength, std::size_t& position) {
  return Scanner_impl::searchOnce(pattern, patternLength, text, textLength, position);
}

BasicScanner::BasicScanner(const char* pattern, std::size_t length, bool incremental)
    : m_impl(new Scanner_impl(pattern, length, incremental)) {}

BasicScanner::BasicScanner(const BasicScanner& other) : m_impl(new Scanner_impl(*other.m_impl)) {}

// The copy is complete before the old state goes, so self-assignment and a failed allocation both
// leave this scanner as it was.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
BasicScanner& BasicScanner::operator=(const BasicScanner& other) {
  std::unique_ptr<Scanner_impl> copy(new Scanner_impl(*other.m_impl));
  delete m_impl;
  m_impl = copy.release();
  return *this;
}

BasicScanner::~BasicScanner() {
  delete m_impl;
}

bool BasicScanner::search(const std::string& text, std::size_t& position) {
  return m_impl->search(text.data(), text.size(), position);
}

bool BasicScanner::search(const char* text, std::size_t length, std::size_t& position) {
  return m_impl->search(text, length, position);
}

void BasicScanner::reset() {
  m_impl->reset();
}

Scanner::Scanner(const std::string& pattern)
    : BasicScanner(pattern.data(), pattern.size(), false) {}

Scanner::Scanner(const char* pattern, std::size_t length) : BasicScanner(pattern, length, false) {}

IncrementalScanner::IncrementalScanner(const std::string& pattern)
    : BasicScanner(pattern.data(), pattern.size(), true) {}

IncrementalScanner::IncrementalScanner(const char* pattern, std::size_t length)
    : BasicScanner(pattern, length, true) {}

}  // namespace KIV::SearchAlgorithms
