#ifndef KIV_TOOLS_KIV_FILE_MAPPING_H
#define KIV_TOOLS_KIV_FILE_MAPPING_H

#include <cstddef>
#include <cstdio>

namespace KIV::Tool {

// A regular file's bytes mapped into memory, read-only, so that a search reads the page cache
// directly instead of a copy of it. Where the platform or the file does not allow it, data is
// null and the caller reads the file instead. (Like every mapping, it assumes the file is not
// truncated while it is read.)
class FileMapping {
public:
  FileMapping(std::FILE* file, std::size_t size);
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  const char* data() const { return m_data; }

private:
  const char* m_data = nullptr;
  std::size_t m_size = 0;
};

}  // namespace KIV::Tool

#endif
