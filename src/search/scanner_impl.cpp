#include "search/scanner_impl.h"

#include "search/shift_tables.h"

#include <algorithm>
#include <memory>

namespace KIV::SearchAlgorithms {

namespace {

// How many windows a method that took over looks at before the first one is tried again.
constexpr std::size_t kStretch = std::size_t{64} << 10;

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

Scanner_impl::Tables::Tables(const unsigned char* pattern, std::size_t m)
    : badCharacterShift(detail::badCharacterShift(pattern, m)),
      goodSuffixShift(detail::goodSuffixShift(pattern, m)),
      probes(detail::chooseProbes(pattern, m)),
      grams(pattern, m),
      twoWay(pattern, m) {}

Scanner_impl::Scanner_impl(const char* pattern, std::size_t length, bool incremental)
    : m_incremental(incremental),
      m_borrowed(false),
      m_inline(),
      m_pattern(keep(bytesOf(pattern), length)),
      m_length(length),
      m_last(length == 0 ? 0 : length - 1),
      m_consumed(0),
      m_prefixEnds(incremental ? detail::PrefixEnds(bytesOf(pattern), length)
                               : detail::PrefixEnds()),
      m_found(false),
      m_foundPosition(0) {}

Scanner_impl::Scanner_impl(const unsigned char* pattern, std::size_t length, Borrowed)
    : m_incremental(false),
      m_borrowed(true),
      m_inline(),
      m_pattern(pattern),
      m_length(length),
      m_last(length - 1),
      m_consumed(0),
      m_found(false),
      m_foundPosition(0) {}

Scanner_impl::Scanner_impl(const Scanner_impl& other)
    : m_incremental(other.m_incremental),
      m_borrowed(false),
      m_inline(),
      m_pattern(keep(other.m_pattern, other.m_length)),
      m_length(other.m_length),
      m_last(other.m_last),
      m_consumed(other.m_consumed),
      m_tail(other.m_tail),
      m_prefixEnds(other.m_prefixEnds),
      m_found(other.m_found),
      m_foundPosition(other.m_foundPosition) {
  if (other.hasTables()) m_tables.store(new Tables(other.tables()), std::memory_order_release);
  if (other.m_probeState.load(std::memory_order_acquire) == kKeptProbes) {
    m_probes = other.m_probes;
    m_probeState.store(kKeptProbes, std::memory_order_release);
  }
}

const unsigned char* Scanner_impl::keep(const unsigned char* pattern, std::size_t length) {
  if (length <= kInlinePattern) {
    std::copy(pattern, pattern + length, m_inline);
    return m_inline;
  }
  m_copy.assign(pattern, pattern + length);
  return m_copy.data();
}

Scanner_impl::~Scanner_impl() {
  delete m_tables.load(std::memory_order_acquire);
}

const Scanner_impl::Tables& Scanner_impl::tables() const {
  Tables* tables = m_tables.load(std::memory_order_acquire);
  if (tables != nullptr) return *tables;
  auto made = std::make_unique<Tables>(m_pattern, m_length);
  if (m_tables.compare_exchange_strong(tables, made.get(), std::memory_order_acq_rel,
                                       std::memory_order_acquire))
    return *made.release();
  return *tables;
}

detail::Probes Scanner_impl::probesFor() const {
  return m_borrowed ? detail::chooseTwoProbes(m_pattern, m_length) : keptProbes();
}

detail::Probes Scanner_impl::keptProbes() const {
  int state = m_probeState.load(std::memory_order_acquire);
  if (state == kKeptProbes) return m_probes;
  const detail::Probes probes = detail::chooseProbes(m_pattern, m_length);
  if (state == kNoProbes &&
      m_probeState.compare_exchange_strong(state, kKeepingProbes, std::memory_order_acq_rel)) {
    m_probes = probes;
    m_probeState.store(kKeptProbes, std::memory_order_release);
  }
  return probes;
}

bool Scanner_impl::searchLonger(const char* text, std::size_t length, std::size_t& position) {
  if (m_length == 0) return foundAtStart(position);
  if (m_incremental) return searchStream(bytesOf(text), length, position);
  std::size_t start;
  if (scan(bytesOf(text), length, start)) {
    position = start;
    return true;
  }
  return notFound(position);
}

bool Scanner_impl::searchOnceLonger(const char* pattern, std::size_t m, const char* text,
                                    std::size_t n, std::size_t& position) {
  if (m == 0) return foundAtStart(position);
  return Scanner_impl(bytesOf(pattern), m, Borrowed()).searchLonger(text, n, position);
}

bool Scanner_impl::searchOnceRest(const unsigned char* pattern, std::size_t m,
                                  const unsigned char* text, std::size_t n, std::size_t from,
                                  std::size_t& position) {
  return Scanner_impl(pattern, m, Borrowed()).searchRest(text, n, from, position);
}

void Scanner_impl::reset() {
  m_consumed = 0;
  m_tail.clear();
  m_found = false;
  m_foundPosition = 0;
}

// Before the tables, a probe filter that needs none: on the first and last bytes for short
// texts (the word filter for a few windows); in longer ones until the tables exist, on the
// scanner's six probes, or for a one-shot search on two rare bytes chosen for it. Where the
// filter lets too many windows through, the tables take over where it stopped.
bool Scanner_impl::scan(const unsigned char* text, std::size_t length, std::size_t& start) const {
  const std::size_t m = m_length;
  if (length < m) return false;
  detail::ScanResult result{detail::ScanStop::kBudget, 0};
  if (length < kEndProbesText)
    result = scanShort(m_pattern, m, text, length);
  else if (length < kShortText && !hasTables())
    result = detail::probeScan({m_pattern, m, text, length, 0}, probesFor());
  if (result.stop == detail::ScanStop::kFound) start = result.start;
  if (result.stop != detail::ScanStop::kBudget) return result.stop == detail::ScanStop::kFound;
  return scanWithTables(text, length, result.start, start);
}

bool Scanner_impl::searchRest(const unsigned char* text, std::size_t length, std::size_t from,
                              std::size_t& position) const {
  std::size_t start = 0;
  const bool found = scanWithTables(text, length, from, start);
  position = found ? start : 0;
  return found;
}

// The methods run in the order of their expected speed for this pattern and kernel set. Where
// one gives way, the next takes over for a stretch and then the first is tried again, so that a
// stretch of repetitive text does not slow the rest; the two-way search, last, never gives way.
bool Scanner_impl::scanWithTables(const unsigned char* text, std::size_t length, std::size_t from,
                                  std::size_t& start) const {
  const Tables& tables = this->tables();
  const std::size_t m = m_length;
  const std::size_t last = length - m;
  const bool gramsFirst = detail::simdLevel() == detail::SimdLevel::kScalar
                              ? m >= detail::GramScan::kMinPattern
                              : tables.grams.leads();
  const Method order[] = {gramsFirst ? Method::kGrams : Method::kProbes,
                          gramsFirst ? Method::kProbes : Method::kTwoWay, Method::kTwoWay};
  for (std::size_t method = 0;;) {
    const std::size_t stretchLast =
        method == 0 || last - from < kStretch ? last : from + kStretch - 1;
    const detail::SearchWindows windows{m_pattern, m, text, stretchLast + m, from};
    const detail::ScanResult result = run(tables, order[method], windows);
    if (result.stop == detail::ScanStop::kFound) {
      start = result.start;
      return true;
    }
    if (result.stop == detail::ScanStop::kBudget && result.start <= stretchLast) {
      from = result.start;
      ++method;
      continue;
    }
    if (stretchLast == last) return false;
    from = stretchLast + 1;
    method = 0;
  }
}

detail::ScanResult Scanner_impl::run(const Tables& tables, Method method,
                                     const detail::SearchWindows& windows) const {
  switch (method) {
    case Method::kGrams:
      return tables.grams.scan(windows, tables.badCharacterShift.data(),
                               tables.goodSuffixShift.data());
    case Method::kProbes:
      return detail::probeScan(windows, tables.probes);
    case Method::kTwoWay:
      break;
  }
  const std::size_t last = windows.n - windows.m;
  const std::size_t found = tables.twoWay.find(windows, last);
  return {found <= last ? detail::ScanStop::kFound : detail::ScanStop::kEnd, found};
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
    const std::size_t kept = m_prefixEnds.longest(m_pattern, m_tail.data(), m_tail.size());
    m_tail.erase(m_tail.begin(), m_tail.end() - static_cast<std::ptrdiff_t>(kept));
  } else {
    const std::size_t kept = m_prefixEnds.longest(m_pattern, chunk, length);
    m_tail.assign(chunk + length - kept, chunk + length);
  }
}

}  // namespace KIV::SearchAlgorithms
