#ifndef KIV_TOOLS_KIV_INPUT_H
#define KIV_TOOLS_KIV_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace KIV::Tool {

class Progress;

// A file named on the command line, read as raw bytes, or standard input for "-".
class InputFile {
public:
  // Throws InputFailure naming the file when it cannot be opened or is a directory.
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The name for messages: the path as given (escaped as escapedText), or "(standard input)".
  const std::string& name() const { return m_name; }
  // The size in bytes when the input is a regular file, else 0.
  std::uint64_t size() const { return m_size; }

  // The next kChunkSize bytes (fewer only at the end, none after it), in a buffer that every
  // call reuses, valid until the next call. Throws Failure on a read error.
  std::string_view nextChunk();
  // Fills the buffer as far as the input goes; fewer than size bytes only at its end.
  std::size_t read(char* buffer, std::size_t size);
  // The whole input; the progress, if given, follows the bytes read.
  std::string readAll(Progress* progress = nullptr);

private:
  std::FILE* m_file;
  bool m_owned;
  std::string m_name;
  std::uint64_t m_size = 0;
  std::vector<char> m_buffer;
};

// The unit in which inputs are streamed: 256 KiB, which the kernel's copy leaves in a core's L2
// cache for the search or conversion that reads it next (measured: 1 MiB chunks make `kiv find`
// a third slower on first-generation Zen and on Zen 3).
constexpr std::size_t kChunkSize = std::size_t(256) << 10;

constexpr std::size_t kPageSize = 4096;

// A buffer on a page boundary: the kernel copies into it several times faster than into a merely
// 16-byte-aligned one (measured on first-generation Zen). storage gets size and a page more.
char* pageAlignedBuffer(std::vector<char>& storage, std::size_t size);

}  // namespace KIV::Tool

#endif
