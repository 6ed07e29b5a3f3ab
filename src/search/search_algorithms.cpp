#include <kiv/search_algorithms.h>

#include "search/scanner_impl.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace KIV::SearchAlgorithms {

namespace {

// A Scanner of a pattern shorter than a pointer holds the pattern in its pointer, with the
// lowest bit set (no state that is allocated has it), until a text needs more than the filter on
// the first and last bytes: a scanner built for one short text then costs no allocation, which
// took longer than its search. The first search that needs the state builds it and publishes it
// in place of the pattern; a thread that lost that race uses the winner's.
constexpr std::size_t kHeldBytes = sizeof(std::uintptr_t) - 1;

std::uintptr_t stateOf(Scanner_impl* const& slot) {
  return reinterpret_cast<std::uintptr_t>(__atomic_load_n(&slot, __ATOMIC_ACQUIRE));
}

bool holdsPattern(std::uintptr_t state) {
  return (state & 1u) != 0;
}

Scanner_impl* implOf(std::uintptr_t state) {
  // A held pattern is never dereferenced; any other state is the pointer it was made from.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<Scanner_impl*>(state);
}

// The length above the tag bit, the bytes above the length's byte.
std::uintptr_t heldPattern(const char* pattern, std::size_t length) {
  std::uintptr_t state = 1u | length << 1;
  for (std::size_t i = 0; i < length; ++i)
    state |= std::uintptr_t{static_cast<unsigned char>(pattern[i])} << 8 * (i + 1);
  return state;
}

// The bytes of the state in the order of its bits, the pattern's after the length's: written in
// one store, which the loads of the search that follows can take their bytes from.
struct HeldPattern {
  explicit HeldPattern(std::uintptr_t state) : length((state & 0xFFu) >> 1) {
    for (std::size_t i = 0; i < sizeof state; ++i)
      bytes[i] = static_cast<unsigned char>(state >> 8 * i);
  }
  const unsigned char* pattern() const { return bytes + 1; }

  // Zeros after the state's bytes, never compared: the inlined window comparison has code for
  // patterns of up to 32 bytes, whose loads the compiler must see in bounds and initialised (it
  // cannot tell that the length is 7 at most).
  unsigned char bytes[sizeof(std::uintptr_t) + 4 * detail::kWordBytes] = {};
  std::size_t length;
};

// A Scanner of a pattern of 8 to 32 bytes, which the short path searches, keeps a copy of it in
// a block of its own, tagged by the second bit: one small allocation, where the whole state
// would cost more to build and free than the search of a short text. The first search that
// needs the state builds it and publishes it in place of the block, as for a held pattern; the
// state keeps the block alive, since a search that began before may still read it.
constexpr std::uintptr_t kKeptTag = 2u;

struct KeptPattern {
  // 8 to 32 bytes in two copies of a fixed length that may overlap, without the call that a copy
  // of any length takes.
  KeptPattern(const unsigned char* pattern, std::size_t m) : length(m) {
    if (m >= 2 * detail::kWordBytes) {
      copyPart<2 * detail::kWordBytes>(pattern, 0);
      copyPart<2 * detail::kWordBytes>(pattern, m - 2 * detail::kWordBytes);
    } else {
      copyPart<detail::kWordBytes>(pattern, 0);
      copyPart<detail::kWordBytes>(pattern, m - detail::kWordBytes);
    }
  }

  template <std::size_t Bytes>
  void copyPart(const unsigned char* pattern, std::size_t from) {
    std::memcpy(bytes + from, pattern + from, Bytes);
  }

  std::size_t length;
  unsigned char bytes[detail::kShortPattern];
  // Searches of 4 KiB or more so far, counted up to the one that builds the state.
  mutable std::atomic<unsigned> longerTexts{0};
};

void deleteKept(const void* block) {
  delete static_cast<const KeptPattern*>(block);
}

bool keepsPattern(std::uintptr_t state) {
  return (state & 3u) == kKeptTag;
}

KeptPattern& keptOf(std::uintptr_t state) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return *reinterpret_cast<KeptPattern*>(state & ~kKeptTag);
}

Scanner_impl* tagged(std::unique_ptr<KeptPattern> block) {
  static_assert(alignof(KeptPattern) > kKeptTag, "the tag needs the block's lowest bits");
  return implOf(reinterpret_cast<std::uintptr_t>(block.release()) | kKeptTag);
}

Scanner_impl* newState(const char* pattern, std::size_t length, bool incremental) {
  if (!incremental && length <= kHeldBytes) return implOf(heldPattern(pattern, length));
  if (!incremental && length <= detail::kShortPattern)
    return tagged(
        std::make_unique<KeptPattern>(reinterpret_cast<const unsigned char*>(pattern), length));
  return new Scanner_impl(pattern, length, incremental);
}

Scanner_impl* copyOf(Scanner_impl* const& slot) {
  const std::uintptr_t state = stateOf(slot);
  if (holdsPattern(state)) return implOf(state);
  if (!keepsPattern(state)) return new Scanner_impl(*implOf(state));
  const KeptPattern& from = keptOf(state);
  return tagged(std::make_unique<KeptPattern>(from.bytes, from.length));
}

void destroy(Scanner_impl* impl) {
  const auto state = reinterpret_cast<std::uintptr_t>(impl);
  if (holdsPattern(state)) return;
  if (keepsPattern(state))
    deleteKept(&keptOf(state));
  else
    delete impl;
}

// The state built from the pattern a scanner holds or keeps, published in place of it. Out of
// line, so that no search of a short text pays for its frame.
[[gnu::noinline]] Scanner_impl& published(Scanner_impl*& slot, std::uintptr_t state,
                                          const unsigned char* pattern, std::size_t length,
                                          Scanner_impl::Retired retired) {
  auto made = std::make_unique<Scanner_impl>(reinterpret_cast<const char*>(pattern), length, false);
  Scanner_impl* expected = implOf(state);
  if (!__atomic_compare_exchange_n(&slot, &expected, made.get(), false, __ATOMIC_ACQ_REL,
                                   __ATOMIC_ACQUIRE)) {
    // The winner's state keeps what the scanner held.
    (void)retired.release();
    return *expected;
  }
  made->keepAlive(std::move(retired));
  return *made.release();
}

// The search of a scanner without its state, where the short path does not do: the first and
// last bytes for texts under 4 KiB, and where they do not do either, the state that `state()`
// builds or finds.
template <class State>
bool searchWithoutState(const unsigned char* pattern, std::size_t m, const char* text,
                        std::size_t length, std::size_t& position, State state) {
  // Only the first occurrence counts: an empty pattern is found where the text starts, and a
  // text shorter than the pattern needs no state to hold none.
  if (m == 0 || length < m) {
    position = 0;
    return m == 0;
  }
  if (Scanner_impl::isEndProbesSearch(m, length)) {
    const detail::ScanResult result =
        Scanner_impl::scanShort(pattern, m, reinterpret_cast<const unsigned char*>(text), length);
    if (result.stop != detail::ScanStop::kBudget) return Scanner_impl::report(result, position);
  }
  return state().search(text, length, position);
}

[[gnu::noinline]] bool searchHeldLonger(Scanner_impl*& slot, std::uintptr_t state, const char* text,
                                        std::size_t length, std::size_t& position) {
  const HeldPattern held(state);
  return searchWithoutState(held.pattern(), held.length, text, length, position,
                            [&]() -> Scanner_impl& {
                              return published(slot, state, held.pattern(), held.length,
                                               Scanner_impl::Retired(nullptr, nullptr));
                            });
}

// The search of a scanner that holds its pattern. Out of line, so that the search of a scanner
// with a state pays for none of its frame, and the search of a short text for none of the
// longer one's.
[[gnu::noinline]] bool searchHeld(Scanner_impl*& slot, std::uintptr_t state, const char* text,
                                  std::size_t length, std::size_t& position) {
  const HeldPattern held(state);
  if (!detail::isShortSearch(held.length, length))
    return searchHeldLonger(slot, state, text, length, position);
  return detail::findShort(held.pattern(), held.length,
                           reinterpret_cast<const unsigned char*>(text), length, position);
}

// The search of a scanner that keeps its pattern where the short path does not do.
[[gnu::noinline]] bool searchKeptLonger(Scanner_impl*& slot, std::uintptr_t state, const char* text,
                                        std::size_t length, std::size_t& position) {
  const KeptPattern& block = keptOf(state);
  // The first text of 4 KiB or more is searched as boyerMoore searches it, with nothing kept: a
  // scanner built for one such text would pay for its state and the block. The state pays from
  // the second on.
  if (length >= Scanner_impl::kEndProbesText &&
      block.longerTexts.fetch_add(1, std::memory_order_relaxed) == 0)
    return Scanner_impl::searchOnce(reinterpret_cast<const char*>(block.bytes), block.length, text,
                                    length, position);
  return searchWithoutState(block.bytes, block.length, text, length, position,
                            [&]() -> Scanner_impl& {
                              return published(slot, state, block.bytes, block.length,
                                               Scanner_impl::Retired(&block, deleteKept));
                            });
}

// The search of a scanner that keeps its pattern: the short path on the block's copy.
bool searchKept(Scanner_impl*& slot, std::uintptr_t state, const char* text, std::size_t length,
                std::size_t& position) {
  const KeptPattern& block = keptOf(state);
  if (!detail::isShortSearch(block.length, length))
    return searchKeptLonger(slot, state, text, length, position);
  return detail::findShort(block.bytes, block.length, reinterpret_cast<const unsigned char*>(text),
                           length, position);
}

// The search of a scanner with its whole state. Out of line, so that the searches of the other
// kinds pay for none of its frame.
[[gnu::noinline]] bool searchState(Scanner_impl& impl, const char* text, std::size_t length,
                                   std::size_t& position) {
  return impl.search(text, length, position);
}

// Both overloads in one body, without a call from one exported function to the other.
bool searchIn(Scanner_impl*& slot, const char* text, std::size_t length, std::size_t& position) {
  const std::uintptr_t state = stateOf(slot);
  if (holdsPattern(state)) return searchHeld(slot, state, text, length, position);
  if (keepsPattern(state)) return searchKept(slot, state, text, length, position);
  return searchState(*implOf(state), text, length, position);
}

}  // namespace

bool boyerMoore(const char* pattern, std::size_t patternLength, const char* text,
                std::size_t textLength, std::size_t& position) {
  return Scanner_impl::searchOnce(pattern, patternLength, text, textLength, position);
}

BasicScanner::BasicScanner(const char* pattern, std::size_t length, bool incremental)
    : m_impl(newState(pattern, length, incremental)) {}

BasicScanner::BasicScanner(const BasicScanner& other) : m_impl(copyOf(other.m_impl)) {}

// The copy is complete before the old state goes, so self-assignment and a failed allocation both
// leave this scanner as it was.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
BasicScanner& BasicScanner::operator=(const BasicScanner& other) {
  Scanner_impl* copy = copyOf(other.m_impl);
  destroy(m_impl);
  m_impl = copy;
  return *this;
}

BasicScanner::~BasicScanner() {
  destroy(m_impl);
}

bool BasicScanner::search(const std::string& text, std::size_t& position) {
  return searchIn(m_impl, text.data(), text.size(), position);
}

bool BasicScanner::search(const char* text, std::size_t length, std::size_t& position) {
  return searchIn(m_impl, text, length, position);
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
