#ifndef KIV_TOOLS_KIV_INPUT_H
#define KIV_TOOLS_KIV_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KIV::Tool {

class FileMapping;

// A file named on the command line, read as raw bytes, or standard input for "-".
class InputFile {
public:
  // Throws Failure naming the file when it cannot be opened.
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The name for messages: the path as given, or "(standard input)".
  const std::string& name() const { return m_name; }
  // The size in bytes when the input is a regular file, else 0.
  std::uint64_t size() const { return m_size; }

  // The next chunkSize bytes (fewer only at the end, none after it), valid until the next call.
  // Throws Failure on a read error.
  std::string_view nextChunk();
  std::string readAll();

private:
  std::size_t read(char* buffer, std::size_t size);

  std::FILE* m_file;
  bool m_owned;
  std::string m_name;
  std::uint64_t m_size = 0;
  std::unique_ptr<FileMapping> m_mapping;
  std::uint64_t m_mappedOffset = 0;
  std::vector<char> m_buffer;
};

// The unit in which inputs are streamed: 1 MiB.
constexpr std::size_t chunkSize = std::size_t(1) << 20;

}  // namespace KIV::Tool

#endif
