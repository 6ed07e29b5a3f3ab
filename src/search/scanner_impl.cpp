#include "search/scanner_impl.h"

#include "search/shift_tables.h"

#include <algorithm>

namespace KIV::SearchAlgorithms {

namespace {

const unsigned char* bytesOf(const char* text) {
  return reinterpret_cast<const unsigned char*>(text);
}

// Only the first occurrence counts, so an empty pattern is found where the text starts.
bool foundAtStart(std::size_t& position) {
  position = 0;
  return true;
}

bool notFound(std::size_t& position) {
  position = 0;
  return false;
}

}  // namespace

Scanner_impl::Scanner_impl(const char* pattern, std::size_t length, bool incremental)
    : m_incremental(incremental),
      m_badCharacterShift(SearchAlgorithms::badCharacterShift(bytesOf(pattern), length)),
      m_goodSuffixShift(SearchAlgorithms::goodSuffixShift(bytesOf(pattern), length)),
      m_last(length == 0 ? 0 : length - 1),
      m_pattern(bytesOf(pattern), bytesOf(pattern) + length),
      m_consumed(0),
      m_filter(bytesOf(pattern), length),
      m_found(false),
      m_foundPosition(0) {}

bool Scanner_impl::search(const char* text, std::size_t length, std::size_t& position) {
  if (m_pattern.empty()) return foundAtStart(position);
  if (m_incremental) return searchStream(bytesOf(text), length, position);
  std::size_t start;
  if (scan(bytesOf(text), length, start)) {
    position = start;
    return true;
  }
  return notFound(position);
}

void Scanner_impl::reset() {
  m_consumed = 0;
  m_tail.clear();
  m_found = false;
  m_foundPosition = 0;
}

bool Scanner_impl::scan(const unsigned char* text, std::size_t length, std::size_t& start) const {
  const unsigned char* pattern = m_pattern.data();
  const std::size_t* badCharacter = m_badCharacterShift.data();
  const std::size_t* goodSuffix = m_goodSuffixShift.data();
  std::size_t i = m_last;
  while (i < length) {
    i = m_filter.next(text, length, i);
    if (i >= length) break;
    std::size_t j = m_last;
    while (text[i] == pattern[j]) {
      if (j == 0) {
        start = i;
        return true;
      }
      --i;
      --j;
    }
    i += std::max(badCharacter[text[i]], goodSuffix[j]);
  }
  return false;
}

bool Scanner_impl::searchStream(const unsigned char* chunk, std::size_t length,
                                std::size_t& position) {
  if (!m_found) m_found = findInStream(chunk, length, m_foundPosition);
  if (!m_found) return notFound(position);
  position = m_foundPosition;
  return true;
}

bool Scanner_impl::findInStream(const unsigned char* chunk, std::size_t length,
                                std::size_t& position) {
  if (!m_tail.empty() && searchTail(chunk, length, position)) return true;
  std::size_t start;
  if (scan(chunk, length, start)) {
    position = m_consumed + start;
    return true;
  }
  keepTail(chunk, length);
  m_consumed += length;
  return false;
}

// An occurrence that starts in the tail ends within the chunk's first m - 1 bytes, so the tail
// with those bytes appended holds every occurrence that the scan of the chunk alone cannot see.
// The scan reports the first of them, as a comparison at every start in turn would.
bool Scanner_impl::searchTail(const unsigned char* chunk, std::size_t length,
                              std::size_t& position) {
  const std::size_t tailStart = m_consumed - m_tail.size();
  m_tail.insert(m_tail.end(), chunk, chunk + std::min(m_last, length));
  std::size_t start;
  if (!scan(m_tail.data(), m_tail.size(), start)) return false;
  position = tailStart + start;
  return true;
}

// Only an end of the stream that begins the pattern can begin a later occurrence, and the longest
// such end covers every shorter one; so that is all the tail keeps. A chunk shorter than m - 1
// bytes was appended to the tail whole, and the tail's end is the stream's end.
void Scanner_impl::keepTail(const unsigned char* chunk, std::size_t length) {
  if (length < m_last && !m_tail.empty()) {
    const std::size_t kept = longestPrefixEnd(m_tail.data(), m_tail.size());
    m_tail.erase(m_tail.begin(), m_tail.end() - static_cast<std::ptrdiff_t>(kept));
  } else {
    const std::size_t kept = longestPrefixEnd(chunk, length);
    m_tail.assign(chunk + length - kept, chunk + length);
  }
}

// The largest L < m whose last L bytes of `bytes` are the pattern's first L bytes, 0 if none.
std::size_t Scanner_impl::longestPrefixEnd(const unsigned char* bytes, std::size_t length) const {
  for (std::size_t kept = std::min(length, m_last); kept > 0; --kept) {
    if (std::equal(bytes + length - kept, bytes + length, m_pattern.begin())) return kept;
  }
  return 0;
}

}  // namespace KIV::SearchAlgorithms
