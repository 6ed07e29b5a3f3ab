/*
 * Opens a named file or standard input and delivers its raw bytes, by chunks or whole. Both
 * nextChunk and readAll go through read, which repeats fread until the request is filled, so a
 * short count marks the end of the input. Failures to open or read become InputFailure carrying
 * the display name.
 */
#include "input.h"

#include "failure.h"
#include "platform/platform.h"
#include "progress.h"
#include "shown_text.h"

#include <cerrno>
#include <cstdint>

namespace KIV::Tool {

namespace {

std::FILE* openForReading(const std::string& file) {
  const std::string name = escapedText(file);
  if (Platform::fileKind(file) == Platform::FileKind::kDirectory)
    throw InputFailure(name + ": is a directory");
  std::FILE* opened = Platform::openFile(file, "rb");
  if (opened == nullptr) throw InputFailure(name + ": " + Platform::errorText(errno));
  return opened;
}

}  // namespace

char* pageAlignedBuffer(std::vector<char>& storage, std::size_t size) {
  storage.resize(size + kPageSize);
  const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
  // The outer remainder leaves an aligned address where it is: an address 4080 bytes into a page
  // skips 16, one 0 bytes in skips none.
  return storage.data() + (kPageSize - address % kPageSize) % kPageSize;
}

// The initializer of m_name reads m_owned, so m_owned must stay declared before it.
InputFile::InputFile(const std::string& name)
    : m_file(name == "-" ? stdin : openForReading(name)),
      m_owned(name != "-"),
      m_name(m_owned ? escapedText(name) : "(standard input)"),
      m_size(Platform::regularFileSize(m_file)) {
  if (!m_owned) Platform::useBinaryMode(stdin);
  // Reads are of whole chunks already: a stdio buffer would only add a copy.
  std::setvbuf(m_file, nullptr, _IONBF, 0);
}

InputFile::~InputFile() {
  if (m_owned) std::fclose(m_file);
}

std::string_view InputFile::nextChunk() {
  char* buffer = pageAlignedBuffer(m_buffer, kChunkSize);
  return std::string_view(buffer, read(buffer, kChunkSize));
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    const std::size_t n = std::fread(buffer + total, 1, size - total, m_file);
    total += n;
    if (n == 0) break;
  }
  // fread returns 0 at the end and on an error alike; ferror tells them apart.
  if (std::ferror(m_file)) throw InputFailure(m_name + ": " + Platform::errorText(errno));
  return total;
}

std::string InputFile::readAll(Progress* progress) {
  std::string bytes;
  if (m_size > 0) bytes.reserve(static_cast<std::size_t>(m_size));
  std::size_t filled = 0;
  // An input of exactly 256 KiB takes a second round, which reads 0 bytes and ends the loop.
  for (;;) {
    bytes.resize(filled + kChunkSize);
    const std::size_t n = read(bytes.data() + filled, kChunkSize);
    filled += n;
    if (progress != nullptr) progress->advance(filled);
    if (n < kChunkSize) break;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace KIV::Tool
