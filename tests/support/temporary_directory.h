#ifndef KIV_TESTS_SUPPORT_TEMPORARY_DIRECTORY_H
#define KIV_TESTS_SUPPORT_TEMPORARY_DIRECTORY_H

#include <filesystem>
#include <string>

namespace KIV::Test {

// A fresh, empty directory under the system's temporary folder, removed with all it holds.
class TemporaryDirectory {
public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // A path inside the directory, as UTF-8 text (what the library takes).
  std::string file(const std::string& name) const;

private:
  std::filesystem::path m_path;
};

// The path as UTF-8 bytes on every platform.
std::string utf8Path(const std::filesystem::path& path);

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

}  // namespace KIV::Test

#endif
