#ifndef KIV_SRC_DIAGNOSTICS_LINE_PREFIX_H
#define KIV_SRC_DIAGNOSTICS_LINE_PREFIX_H

#include <cstdint>
#include <string>

namespace KIV::detail {

// The prefix of every line of a channel's file while prefixes are on ("debug_prefix = 1",
// ZEP_KIV_PREFIX=1): the wall-clock time in UTC with microseconds, the number of the writing
// thread, the channel, and the scope the thread writes for when the library knows one (its
// report's, its timer's, or the name of its innermost trace object), then ": ".
//
//   2027-01-01T03:52:31.123456Z 4711 debug Algorithms::KA_identifyPoints: text
//   2027-01-01T03:52:31.123502Z 4712 debug: text
void appendLinePrefix(std::string& text, const char* channel);

// The time, microseconds since the epoch, in ISO 8601 UTC: "2027-01-01T03:52:31.123456Z".
void appendIsoTime(std::string& text, std::int64_t microseconds);

// Called for the first file with prefixes on: from then on scopes keep their names (before, an
// empty entry each).
void keepLineScopes();

// Names the scope of the lines that the calling thread writes while it lives (the enclosing one
// again after it).
class LineScope {
public:
  explicit LineScope(const char* scope);
  ~LineScope();
  LineScope(const LineScope&) = delete;
  LineScope& operator=(const LineScope&) = delete;

  // As the constructor and destructor, for scopes that do not nest in one C++ block (Trace).
  static void enter(const char* scope);
  static void leave();
};

}  // namespace KIV::detail

#endif
