#include "input.h"

#include "command_line.h"
#include "console.h"

#include <cerrno>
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
  if (m_owned) std::fclose(m_file);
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
