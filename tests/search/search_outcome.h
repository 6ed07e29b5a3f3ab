#ifndef KIV_TESTS_SEARCH_SEARCH_OUTCOME_H
#define KIV_TESTS_SEARCH_SEARCH_OUTCOME_H

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace KIV::Test {

// The two results of every search, compared and printed together.
struct Outcome {
  bool found;
  std::size_t position;
  bool operator==(const Outcome& other) const {
    return found == other.found && position == other.position;
  }
  bool operator!=(const Outcome& other) const { return !(*this == other); }
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << (o.found ? "found at " : "not found, position ") << o.position;
}

// What every search must answer: the first occurrence, as std::string_view::find reports it.
inline Outcome findOutcome(const std::string& pattern, const std::string& text) {
  const std::size_t at = std::string_view(text).find(pattern);
  return at == std::string_view::npos ? Outcome{false, 0} : Outcome{true, at};
}

// A position that no case expects, so that a search that leaves it unset shows.
constexpr std::size_t kUnsetPosition = 12345;

// Runs searcher.search(args..., position) from kUnsetPosition.
template <class Searcher, class... Args>
Outcome searchWith(Searcher& searcher, const Args&... args) {
  std::size_t position = kUnsetPosition;
  const bool found = searcher.search(args..., position);
  return {found, position};
}

}  // namespace KIV::Test

#endif
