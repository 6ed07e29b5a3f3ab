#include "diagnostics/report.h"

#include "diagnostics/channel_file.h"
#include "diagnostics/line_prefix.h"

#include <mutex>
#include <ostream>
#include <sstream>

namespace KIV::detail {

namespace {

// The report this thread is composing, innermost first.
thread_local Report* t_current = nullptr;

}  // namespace

namespace {

std::unique_lock<std::mutex> holdOtherStream(std::ostream& out) {
  std::mutex* lock = otherStreamLock(out);
  return lock != nullptr ? std::unique_lock<std::mutex>(*lock) : std::unique_lock<std::mutex>();
}

}  // namespace

void formatLike(std::ostream& target, std::ostream& text) {
  // Even a const stream sets its fill character on first use; a channel file did so when built.
  const std::unique_lock<std::mutex> hold = holdOtherStream(target);
  text.flags(target.flags());
  text.precision(target.precision());
  text.fill(target.fill());
  text.imbue(target.getloc());
}

// The text takes the target's formatting, so that the report reads as if written to it directly.
class Report::Text : public std::ostringstream {
public:
  explicit Text(std::ostream& target) { formatLike(target, *this); }
};

void writeWhole(std::ostream& out, std::string_view text) {
  // A channel file takes text written in one piece whole; other streams need the lock.
  const std::unique_lock<std::mutex> hold = holdOtherStream(out);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
}

Report::Report(std::ostream* target, const char* scope)
    : m_target(target), m_scope(scope), m_out(nullptr), m_outer(nullptr) {
  if (target == nullptr) return;
  for (Report* outer = t_current; outer != nullptr; outer = outer->m_outer) {
    if (outer->m_target == target) {
      m_out = outer->m_out;
      break;
    }
  }
  if (m_out == nullptr) {
    m_text = std::make_unique<Text>(*target);
    m_out = m_text.get();
  }
  m_outer = t_current;
  t_current = this;
}

Report::~Report() {
  if (m_target == nullptr) return;
  t_current = m_outer;
  if (m_text == nullptr) return;
  const LineScope scope(m_scope);
  writeWhole(*m_target, m_text->str());
}

}  // namespace KIV::detail
