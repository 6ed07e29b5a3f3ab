#include "file_mapping.h"

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace KIV::Tool {

#ifdef _WIN32
// Windows reads the file: the gain of a mapping was measured on Linux only.
FileMapping::FileMapping(std::FILE*, std::size_t) {}
FileMapping::~FileMapping() {}
#else
FileMapping::FileMapping(std::FILE* file, std::size_t size) {
  if (size == 0) return;
  void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, ::fileno(file), 0);
  if (address == MAP_FAILED) return;
  ::madvise(address, size, MADV_SEQUENTIAL);
  m_data = static_cast<const char*>(address);
  m_size = size;
}

FileMapping::~FileMapping() {
  if (m_data != nullptr) ::munmap(const_cast<char*>(m_data), m_size);
}
#endif

}  // namespace KIV::Tool
