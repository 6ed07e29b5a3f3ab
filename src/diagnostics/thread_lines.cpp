#include "diagnostics/thread_lines.h"

#include <map>
#include <string>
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

// Set once this thread's pending text is gone: what its last destructors write is handed on as
// it comes.
thread_local bool t_ended = false;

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
    for (auto& [id, text] : m_text) {
      const auto buffer = live().find(id);
      if (buffer != live().end() && !text.empty()) buffer->second->handOn(text, true);
    }
    t_ended = true;
  }

  std::string& of(std::uint64_t id) {
    if (m_last != nullptr && m_last->first == id) return m_last->second;
    m_last = nullptr;
    for (auto& entry : m_text) {
      if (entry.first == id) m_last = &entry;
    }
    if (m_last == nullptr) m_last = &m_text.emplace_back(id, std::string());
    return m_last->second;
  }

  // Drops the entry of a buffer that is being destroyed, giving back its text.
  std::string take(std::uint64_t id) {
    std::string text;
    for (auto entry = m_text.begin(); entry != m_text.end(); ++entry) {
      if (entry->first != id) continue;
      text = std::move(entry->second);
      m_text.erase(entry);
      break;
    }
    m_last = nullptr;
    return text;
  }

private:
  std::vector<std::pair<std::uint64_t, std::string>> m_text;
  std::pair<std::uint64_t, std::string>* m_last = nullptr;
};

thread_local PendingText t_pending;

}  // namespace

ThreadLines::ThreadLines(std::streambuf* shared, bool flushLines)
    : m_shared(shared), m_flushLines(flushLines), m_id(enlist(this)) {}

ThreadLines::~ThreadLines() {
  {
    const std::lock_guard<std::mutex> hold(liveLock());
    live().erase(m_id);
  }
  if (t_ended) return;
  const std::string text = t_pending.take(m_id);
  if (!text.empty()) handOn(text, true);
}

void ThreadLines::handOn(std::string_view text, bool flush) {
  const std::lock_guard<std::mutex> hold(m_lock);
  m_shared->sputn(text.data(), static_cast<std::streamsize>(text.size()));
  if (flush || m_flushLines) m_shared->pubsync();
}

std::streamsize ThreadLines::xsputn(const char* bytes, std::streamsize size) {
  if (size <= 0) return 0;
  const std::string_view added(bytes, static_cast<std::size_t>(size));
  if (t_ended) {
    handOn(added, false);
    return size;
  }
  std::string& text = t_pending.of(m_id);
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
  if (t_ended) {
    handOn({}, true);
    return 0;
  }
  std::string& text = t_pending.of(m_id);
  handOn(text, true);
  text.clear();
  return 0;
}

}  // namespace KIV::detail
