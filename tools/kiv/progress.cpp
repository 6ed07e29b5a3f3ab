/*
 * Keeps one status line on standard error up to date by rewriting it in place after a carriage
 * return. advance() and the Ticker's thread ask due() whether to draw and then call show(), which
 * records in m_shownColumns how much there is to erase. m_mutex guards that state, and due() and
 * show() expect the caller to hold it. The constructor registers the object in s_current, through
 * which clearProgress() reaches it.
 */
#include "progress.h"

#include "platform/platform.h"
#include "shown_text.h"

#include <kiv/system.h>

#include <cstdio>
#include <cstdlib>

namespace KIV::Tool {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kInterval = std::chrono::milliseconds(250);
constexpr double kDefaultDelaySeconds = 1.0;

Progress* s_current = nullptr;

Clock::duration delay() {
  const char* text = Environment::getString("KIV_PROGRESS_DELAY", nullptr);
  char* end = nullptr;
  const double seconds = text != nullptr ? std::strtod(text, &end) : kDefaultDelaySeconds;
  // The whole text must be a number: "2s" stops at the "s" and falls back to the default. The
  // upper bound keeps the cast to clock ticks in range.
  const bool valid =
      text == nullptr || (end != text && *end == '\0' && seconds >= 0 && seconds < 1e6);
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(valid ? seconds : kDefaultDelaySeconds));
}

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text cut to fit in columns - 1 (a line that reached the last column would wrap on some
// terminals, and the eraser could not reach back into the line above); each UTF-8 character
// counts as one column.
std::string fitted(const std::string& text, int columns, std::size_t& shown) {
  // Without a usable width the room is the byte count, which the characters cannot exceed, so
  // nothing is cut.
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : text.size();
  shown = 0;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    // Continuation bytes pass before the room is tested, so the last character that fits keeps all
    // its bytes.
    if (isContinuationByte(text[end])) continue;
    if (shown == room) break;
    ++shown;
  }
  return text.substr(0, end);
}

std::string percentage(std::uint64_t done, std::uint64_t total) {
  // Testing done >= total first caps the figure at 100 and keeps a total of 0 from becoming a
  // divisor.
  return std::to_string(done >= total ? 100 : done * 100 / total) + "%";
}

}  // namespace

Progress::Progress(std::string label)
    : m_label(std::move(label)),
      m_terminal(Platform::isTerminal(stderr)),
      m_delay(delay()),
      m_start(Clock::now()),
      m_lastShown(m_start - kInterval) {
  s_current = this;
}

Progress::~Progress() {
  clear();
  // An older object that ends must not unregister a newer one.
  if (s_current == this) s_current = nullptr;
}

void Progress::phase(std::string what, std::uint64_t total) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_what = std::move(what);
  m_total = total;
  // Dated one interval back, so that a new phase need not wait out the last one's report; the
  // initial delay still holds.
  m_lastShown = Clock::now() - kInterval;
}

void Progress::advance(std::uint64_t done) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (!due()) return;
  show(m_what + ": " +
       (m_total > 0 ? percentage(done, m_total) : std::to_string(done >> 20) + " MiB"));
}

void Progress::clear() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (m_shownColumns == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(m_shownColumns), "");
  std::fflush(stderr);
  m_shownColumns = 0;
}

bool Progress::due() {
  if (!m_terminal) return false;
  const auto now = Clock::now();
  if (now - m_start < m_delay || now - m_lastShown < kInterval) return false;
  // A true answer uses up the interval, so the caller is expected to draw.
  m_lastShown = now;
  return true;
}

void Progress::show(const std::string& text) {
  std::size_t columns = 0;
  const std::string line =
      fitted(escapedText(m_label + ": " + text), Platform::terminalColumns(stderr), columns);
  // Blanks cover what a longer line left behind: 24 columns after 30 need 6. They count as shown,
  // so the width stays 30 until clear().
  const int padding = m_shownColumns > columns ? static_cast<int>(m_shownColumns - columns) : 0;
  std::fprintf(stderr, "\r%s%*s", line.c_str(), padding, "");
  std::fflush(stderr);
  m_shownColumns = columns + static_cast<std::size_t>(padding);
}

Progress::Ticker::Ticker(Progress& progress, std::string what)
    : m_progress(progress), m_what(std::move(what)), m_start(Clock::now()) {
  m_progress.phase(m_what, 0);
  // Without a terminal due() is always false, and a thread would have nothing to draw.
  if (m_progress.m_terminal) m_thread = std::thread([this] { run(); });
}

Progress::Ticker::~Ticker() {
  if (!m_thread.joinable()) return;
  {
    // Set under the mutex the thread waits with; otherwise the wake-up could fall between its test
    // and its sleep. The lock must be released before join(), because run() needs it to leave the
    // wait.
    const std::lock_guard<std::mutex> lock(m_progress.m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

void Progress::Ticker::run() {
  std::unique_lock<std::mutex> lock(m_progress.m_mutex);
  // The wait gives up the mutex while it sleeps, so clear() can get in, and returns false on a
  // timeout, which is the moment to draw.
  while (!m_wake.wait_for(lock, kInterval, [this] { return m_stop; })) {
    if (!m_progress.due()) continue;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - m_start);
    m_progress.show(m_what + ": " + std::to_string(seconds.count()) + " s");
  }
}

void clearProgress() {
  if (s_current != nullptr) s_current->clear();
}

}  // namespace KIV::Tool
