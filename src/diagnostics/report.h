#ifndef KIV_SRC_DIAGNOSTICS_REPORT_H
#define KIV_SRC_DIAGNOSTICS_REPORT_H

#include <iosfwd>
#include <memory>
#include <string_view>

namespace KIV::detail {

// Writes text to out in one piece and flushes it, so that text written this way on several
// threads at once never splices: a channel file takes it whole, other streams under a lock that
// the library's writers share.
void writeWhole(std::ostream& out, std::string_view text);

// Gives text the flags, precision, fill and locale of target, so that text composed apart reads
// as if written to target directly.
void formatLike(std::ostream& target, std::ostream& text);

// A report of the library's own (the point-set algorithms') composed on the calling thread and
// written to its stream by writeWhole when it ends. Made for a null stream, the report is off
// and collects nothing. A report begun while this thread composes another for the same stream
// (identifyPoints sorting with orderVertices) goes into that one, in place.
class Report {
public:
  // scope names the report in line prefixes (see LineScope); it must outlive the report.
  explicit Report(std::ostream* target, const char* scope = nullptr);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Whether the report is on.
  explicit operator bool() const { return m_out != nullptr; }

  // Where the report's text goes; only while it is on.
  std::ostream& out() const { return *m_out; }

private:
  class Text;

  std::ostream* m_target;
  const char* m_scope;
  std::unique_ptr<Text> m_text;  // null when off or when an outer report takes the text
  std::ostream* m_out;
  Report* m_outer;
};

}  // namespace KIV::detail

#endif
