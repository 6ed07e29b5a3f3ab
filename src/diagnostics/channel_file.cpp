#include "diagnostics/channel_file.h"

#include <algorithm>
#include <string>

namespace KIV::detail {

LineBuffer::LineBuffer(std::streambuf* sink) : m_sink(sink) {
  setp(m_buffer, m_buffer + kCapacity);
}

LineBuffer::~LineBuffer() {
  drain();
}

LineBuffer::int_type LineBuffer::overflow(int_type c) {
  drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int LineBuffer::sync() {
  drain();
  return 0;
}

void LineBuffer::drain() {
  const char* begin = pbase();
  const char* const end = pptr();
  // Only the pointers are reset; begin and end still mark the gathered bytes, which stay intact
  // until the next write.
  setp(m_buffer, m_buffer + kCapacity);
  if (m_skipping) {
    const char* const feed = std::find(begin, end, '\n');
    m_skipping = feed == end;
    begin = m_skipping ? end : feed + 1;
  }
  if (begin == end) return;
  if (m_unnoted > 0 && !noteLostLines()) {
    lose(begin, end);
    return;
  }
  const std::size_t taken = put(begin, static_cast<std::size_t>(end - begin));
  if (begin + taken != end) lose(begin + taken, end);
}

std::size_t LineBuffer::put(const char* bytes, std::size_t size) {
  const std::streamsize taken = m_sink->sputn(bytes, static_cast<std::streamsize>(size));
  if (taken <= 0) return 0;
  m_atLineStart = bytes[taken - 1] == '\n';
  return static_cast<std::size_t>(taken);
}

// With "ab\ncd" left over, one line feed plus the unfinished "cd" makes 2 lines, and drain later
// skips up to the next feed. The range must not be empty, as its last byte is read.
void LineBuffer::lose(const char* begin, const char* end) {
  // Every line the bytes touch is lost, one already begun in the file included.
  m_skipping = end[-1] != '\n';
  const auto lines =
      static_cast<std::uint64_t>(std::count(begin, end, '\n') + (m_skipping ? 1 : 0));
  m_unnoted += lines;
  m_lost.fetch_add(lines, std::memory_order_relaxed);
}

bool LineBuffer::noteLostLines() {
  const std::string note = std::string(m_atLineStart ? "" : "\n") + "[kiv] " +
                           std::to_string(m_unnoted) +
                           " lines lost here: writing to this file failed\n";
  if (put(note.data(), note.size()) != note.size()) return false;
  m_unnoted = 0;
  return true;
}

ChannelFile::ChannelFile(const std::filesystem::path& path, bool flushLines,
                         const char* prefixChannel)
    : std::ostream(nullptr), m_lines(&m_file), m_threads(&m_lines, flushLines, prefixChannel) {
  // Unbuffered, so that what the file refuses is known at once: the line buffer gathers instead.
  m_file.pubsetbuf(nullptr, 0);
  rdbuf(&m_threads);
  // The fill character is set on its first reading; done here, no two threads race to set it.
  fill();
  if (m_file.open(path, std::ios::out | std::ios::trunc) == nullptr) setstate(std::ios::badbit);
}

std::mutex* otherStreamLock(std::ostream& out) {
  if (dynamic_cast<ChannelFile*>(&out) != nullptr) return nullptr;
  static std::mutex s_otherStreams;
  return &s_otherStreams;
}

}  // namespace KIV::detail
