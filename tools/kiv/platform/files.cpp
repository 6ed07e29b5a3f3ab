// The parts of the platform layer that the standard library gives alike everywhere.
#include "platform/platform.h"

#include <cstring>
#include <system_error>

namespace KIV::Tool::Platform {

namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMostLinks = 40;

}  // namespace

FileKind fileKind(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(nativePath(name), error);
  if (error) return FileKind::Missing;
  switch (status.type()) {
    case std::filesystem::file_type::regular:
      return FileKind::Regular;
    case std::filesystem::file_type::directory:
      return FileKind::Directory;
    case std::filesystem::file_type::not_found:
      return FileKind::Missing;
    default:
      return FileKind::Other;
  }
}

std::string finalTarget(const std::string& name) {
  std::filesystem::path path = nativePath(name);
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return links == 0 ? name : path.u8string();
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return name;
}

std::string errorText(int error) {
  return std::strerror(error);
}

}  // namespace KIV::Tool::Platform
