#include "diagnostics/thread_lines.h"

#include "diagnostics/line_prefix.h"
#include "diagnostics/per_thread.h"

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace KIV::detail {

namespace {

// The buffers alive, by id, for the threads that end while holding text for one of them. Never
// destroyed: a thread may end after the library's statics are gone.
std::mutex& liveLock() {
  static auto* const s_lock = new std::mutex;
  return *s_lock;
}
std::map<std::uint64_t, ThreadLines*>& live() {
  static auto* const s_live = new std::map<std::uint64_t, ThreadLines*>;
  return *s_live;
}

std::uint64_t enlist(ThreadLines* buffer) {
  static std::uint64_t s_lastId = 0;
  const std::lock_guard<std::mutex> hold(liveLock());
  live().emplace(++s_lastId, buffer);
  return s_lastId;
}

// The calling thread's text for one buffer not yet handed on, and whether its last text handed on
// left a line open (so that the next text needs no prefix).
struct Pending {
  std::uint64_t id;
  std::string text;
  bool midLine = false;
};

// The calling thread's text not yet handed on, per buffer (by id, so that a buffer built where
// a destroyed one was never receives its text). A thread writes to few buffers: a list will do.
class PendingText {
public:
  PendingText() = default;
  PendingText(const PendingText&) = delete;
  PendingText& operator=(const PendingText&) = delete;

  // A line begun at the thread's end is handed on as it is.
  ~PendingText() {
    const std::lock_guard<std::mutex> hold(liveLock());
    for (const Pending& pending : m_text) {
      const auto buffer = live().find(pending.id);
      if (buffer != live().end() && !pending.text.empty()) {
        buffer->second->handOn(pending.text, true);
      }
    }
  }

  Pending& of(std::uint64_t id) {
    if (m_last != nullptr && m_last->id == id) return *m_last;
    m_last = nullptr;
    for (Pending& entry : m_text) {
      if (entry.id == id) m_last = &entry;
    }
    if (m_last == nullptr) m_last = &m_text.emplace_back(Pending{id, std::string(), false});
    return *m_last;
  }

  // Drops the entry of a buffer that is being destroyed, giving back its text.
  std::string take(std::uint64_t id) {
    std::string text;
    for (auto entry = m_text.begin(); entry != m_text.end(); ++entry) {
      if (entry->id != id) continue;
      text = std::move(entry->text);
      m_text.erase(entry);
      break;
    }
    m_last = nullptr;
    return text;
  }

private:
  std::vector<Pending> m_text;
  Pending* m_last = nullptr;
};

using ThreadPending = PerThread<PendingText>;

// Adds text to the thread's pending line, a prefix before each line begun; returns where the last
// completed line ends in its text.
std::size_t addPrefixed(Pending& pending, std::string_view added, const char* channel) {
  std::size_t complete = 0;
  while (!added.empty()) {
    if (!pending.midLine) appendLinePrefix(pending.text, channel);
    const std::size_t feed = added.find('\n');
    const std::size_t part = feed == std::string_view::npos ? added.size() : feed + 1;
    pending.text.append(added.substr(0, part));
    added.remove_prefix(part);
    pending.midLine = feed == std::string_view::npos;
    if (!pending.midLine) complete = pending.text.size();
  }
  return complete;
}

}  // namespace

ThreadLines::ThreadLines(std::streambuf* shared, bool flushLines, const char* prefixChannel)
    : m_shared(shared),
      m_flushLines(flushLines),
      m_prefixChannel(prefixChannel),
      m_id(enlist(this)) {
  if (prefixChannel != nullptr) keepLineScopes();
}

ThreadLines::~ThreadLines() {
  {
    const std::lock_guard<std::mutex> hold(liveLock());
    live().erase(m_id);
  }
  PendingText* pending = ThreadPending::find();
  const std::string text = pending != nullptr ? pending->take(m_id) : std::string();
  if (!text.empty()) handOn(text, true);
}

void ThreadLines::handOn(std::string_view text, bool flush) {
  // The lock is held for a copy of a line: a writer that finds it taken tries again a few times
  // before it sleeps, as a sleep and a wake-up cost more than many such copies.
  std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
  for (int attempt = 0; attempt < kSpins && !hold.owns_lock(); ++attempt) {
    std::this_thread::yield();
    hold.try_lock();
  }
  if (!hold.owns_lock()) hold.lock();
  m_shared->sputn(text.data(), static_cast<std::streamsize>(text.size()));
  if (flush || m_flushLines) m_shared->pubsync();
}

std::streamsize ThreadLines::xsputn(const char* bytes, std::streamsize size) {
  if (size <= 0) return 0;
  const std::string_view added(bytes, static_cast<std::size_t>(size));
  Pending& line = ThreadPending::get().of(m_id);
  std::string& text = line.text;
  if (m_prefixChannel != nullptr) {
    const std::size_t complete = addPrefixed(line, added, m_prefixChannel);
    if (complete > 0) {
      handOn(std::string_view(text).substr(0, complete), false);
      text.erase(0, complete);
    }
    return size;
  }
  // A whole line or lines in one piece, the common case of a report or a composed line, go on
  // without a copy.
  if (text.empty() && added.back() == '\n') {
    handOn(added, false);
    return size;
  }
  const std::size_t feed = added.rfind('\n');
  if (feed == std::string_view::npos) {
    text.append(added);
    return size;
  }
  text.append(added.substr(0, feed + 1));
  handOn(text, false);
  text.assign(added.substr(feed + 1));
  return size;
}

ThreadLines::int_type ThreadLines::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

int ThreadLines::sync() {
  std::string& text = ThreadPending::get().of(m_id).text;
  handOn(text, true);
  text.clear();
  return 0;
}

}  // namespace KIV::detail
