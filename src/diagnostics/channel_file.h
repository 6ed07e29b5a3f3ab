#ifndef KIV_SRC_DIAGNOSTICS_CHANNEL_FILE_H
#define KIV_SRC_DIAGNOSTICS_CHANNEL_FILE_H

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <streambuf>

#include "diagnostics/thread_lines.h"

namespace KIV::detail {

// A stream buffer that gathers text and hands it on to an unbuffered sink when the writer
// flushes or 4 KiB have gathered, and that never fails towards its stream: a line that the sink
// does not take whole is counted and dropped (with the rest of that line), and the next line is
// tried again. Once writing works again, a note of how many lines were lost comes first, so the gap
// shows where it is.
class LineBuffer : public std::streambuf {
public:
  // sink is not owned and must outlive the buffer.
  explicit LineBuffer(std::streambuf* sink);
  ~LineBuffer() override;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // Lines lost so far because the sink refused them.
  std::uint64_t lostLines() const { return m_lost.load(std::memory_order_relaxed); }

protected:
  int_type overflow(int_type c) override;
  int sync() override;

private:
  static constexpr std::size_t kCapacity = 4096;

  // Hands the gathered text to the sink and empties the buffer.
  void drain();
  // The number of leading bytes that the sink took.
  std::size_t put(const char* bytes, std::size_t size);
  // Counts the lines of text that did not reach the sink.
  void lose(const char* begin, const char* end);
  // Writes the note of the lines lost since text last reached the sink; false when it failed.
  bool noteLostLines();

  std::streambuf* m_sink;
  char m_buffer[kCapacity];
  std::atomic<std::uint64_t> m_lost{0};
  std::uint64_t m_unnoted = 0;  // lost since the last text that reached the sink
  bool m_skipping = false;      // the current line was lost in part: drop its rest too
  bool m_atLineStart = true;    // of what reached the sink
};

// The stream of a channel's file, opened (truncating) in text mode when built, that any number
// of threads write to at once: each thread's lines reach the file whole (see ThreadLines). A
// file that cannot be created gives a stream in a failed state that drops its text; a file that
// fails later recovers at the next line once writing works (see LineBuffer). With flushLines,
// each completed line is written to the file at once, so a killed process loses none; with a
// prefix channel (a name that outlives the file), each line begins with its prefix.
class ChannelFile : public std::ostream {
public:
  explicit ChannelFile(const std::filesystem::path& path, bool flushLines = false,
                       const char* prefixChannel = nullptr);

  std::uint64_t lostLines() const { return m_lines.lostLines(); }

private:
  std::filebuf m_file;
  LineBuffer m_lines;
  // Last, so that it hands on the destroying thread's text while the file is still open.
  ThreadLines m_threads;
};

// The lock that the library's own writers hold on a stream that is not a channel file (in
// practice standard output), or null for a channel file, which needs none.
std::mutex* otherStreamLock(std::ostream& out);

}  // namespace KIV::detail

#endif
