#ifndef KIV_SRC_DIAGNOSTICS_THREAD_LINES_H
#define KIV_SRC_DIAGNOSTICS_THREAD_LINES_H

#include <cstdint>
#include <mutex>
#include <streambuf>
#include <string_view>

namespace KIV::detail {

// The stream buffer behind a stream that any number of threads write to at once. It keeps no
// put area, so every character it is given goes through xsputn or overflow, which add it to a
// line of the calling thread's own; each line the thread completes ('\n') is handed to the
// shared buffer whole, under a lock, so lines of different threads never splice. A flush hands
// on what the thread has, a line begun included, and flushes the shared buffer; so does the
// thread's end, and the destruction of this buffer for the thread that destroys it. With
// flushLines, every handing on flushes the shared buffer too; with a prefix channel, every line
// begins with the prefix of appendLinePrefix, taken when the line's first text is written.
class ThreadLines : public std::streambuf {
public:
  // shared is not owned and must outlive this buffer; prefixChannel, when not null, too.
  ThreadLines(std::streambuf* shared, bool flushLines, const char* prefixChannel = nullptr);
  ~ThreadLines() override;
  ThreadLines(const ThreadLines&) = delete;
  ThreadLines& operator=(const ThreadLines&) = delete;

  // Gives text, already whole, to the shared buffer under its lock; flush as for a flush.
  void handOn(std::string_view text, bool flush);

protected:
  std::streamsize xsputn(const char* bytes, std::streamsize size) override;
  int_type overflow(int_type c) override;
  int sync() override;

private:
  static constexpr int kSpins = 16;

  std::streambuf* const m_shared;
  const bool m_flushLines;
  const char* const m_prefixChannel;
  // Names this buffer among the threads' pending lines, which outlive it.
  const std::uint64_t m_id;
  std::mutex m_lock;
};

}  // namespace KIV::detail

#endif
