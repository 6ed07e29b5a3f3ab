#include "input.h"

#include "command_line.h"
#include "console.h"
#include "file_mapping.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace KIV::Tool {

namespace {

std::FILE* openForReading(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) throw Failure(name + ": " + std::strerror(errno));
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) {
    std::fclose(file);
    throw Failure(name + ": is a directory");
  }
  return file;
}

std::uint64_t regularFileSize(const std::string& name) {
  std::error_code error;
  const auto size = std::filesystem::file_size(name, error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

// A chunk buffer on a page boundary: the kernel copies into it several times faster than into a
// merely 16-byte-aligned one (measured on first-generation Zen).
constexpr std::size_t pageSize = 4096;

char* pageAligned(std::vector<char>& storage) {
  const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
  return storage.data() + (pageSize - address % pageSize) % pageSize;
}

}  // namespace

InputFile::InputFile(const std::string& name)
    : m_file(name == "-" ? stdin : openForReading(name)),
      m_owned(name != "-"),
      m_name(name == "-" ? "(standard input)" : name),
      m_size(name == "-" ? 0 : regularFileSize(name)) {
  if (!m_owned) useBinaryMode(stdin);
  // Reads are of whole chunks already: a stdio buffer would only add a copy.
  std::setvbuf(m_file, nullptr, _IONBF, 0);
}

InputFile::~InputFile() {
  m_mapping.reset();
  if (m_owned) std::fclose(m_file);
}

std::string_view InputFile::nextChunk() {
  if (m_owned && !m_mapping)
    m_mapping = std::make_unique<FileMapping>(m_file, static_cast<std::size_t>(m_size));
  if (m_mapping && m_mapping->data() != nullptr) {
    const std::uint64_t left = m_size - m_mappedOffset;
    const std::size_t n = left < chunkSize ? static_cast<std::size_t>(left) : chunkSize;
    const std::string_view chunk(m_mapping->data() + m_mappedOffset, n);
    m_mappedOffset += n;
    return chunk;
  }
  if (m_buffer.empty()) m_buffer.resize(chunkSize + pageSize);
  char* buffer = pageAligned(m_buffer);
  return std::string_view(buffer, read(buffer, chunkSize));
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    const std::size_t n = std::fread(buffer + total, 1, size - total, m_file);
    total += n;
    if (n == 0) break;
  }
  if (std::ferror(m_file)) throw Failure(m_name + ": " + std::strerror(errno));
  return total;
}

std::string InputFile::readAll() {
  std::string bytes;
  if (m_size > 0) bytes.reserve(static_cast<std::size_t>(m_size));
  std::size_t filled = 0;
  for (;;) {
    bytes.resize(filled + chunkSize);
    const std::size_t n = read(bytes.data() + filled, chunkSize);
    filled += n;
    if (n < chunkSize) break;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace KIV::Tool
