// The tool's platform layer: the bodies that are the same everywhere, and one .inc file of the
// calls that differ per system.
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#if defined(_WIN32)
#include "platform/Windows/platform.inc"
#else
#include "platform/Unix/platform.inc"
#endif

namespace KIV::Tool::Platform {

namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMostLinks = 40;

}  // namespace

FileKind fileKind(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(nativePath(name), error);
  // An absent name may show as an error code or as not_found; both give kMissing, and so does a
  // link whose target is gone.
  if (error) return FileKind::kMissing;
  switch (status.type()) {
    case std::filesystem::file_type::regular:
      return FileKind::kRegular;
    case std::filesystem::file_type::directory:
      return FileKind::kDirectory;
    case std::filesystem::file_type::not_found:
      return FileKind::kMissing;
    default:
      return FileKind::kOther;
  }
}

std::vector<std::string> filesUnder(const std::string& folder) {
  std::string prefix = folder;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  const std::filesystem::path root = nativePath(folder);
  std::vector<std::string> files;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator entry(root, error), end;
       !error && entry != end; entry.increment(error)) {
    std::error_code kindError;
    // symlink_status does not follow links, so a link to a regular file is not listed. kindError
    // is separate from error, so that one entry that cannot be examined does not end the walk.
    if (entry->symlink_status(kindError).type() == std::filesystem::file_type::regular)
      files.push_back(prefix + "/" + entry->path().lexically_relative(root).generic_u8string());
  }
  // The iterator's order is unspecified. Whole names are compared by bytes, which puts "src/a-b"
  // before "src/a/b", as '-' is below '/'.
  std::sort(files.begin(), files.end());
  return files;
}

std::string finalTarget(const std::string& name) {
  std::filesystem::path path = nativePath(name);
  // A chain of 39 links is resolved; with 40 the loop runs out and the original name is returned.
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return links == 0 ? name : path.u8string();
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    // A relative target counts from the link's own folder: "d/link" holding "../x" becomes
    // "d/../x".
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return name;
}

std::string errorText(int error) {
  return std::strerror(error);
}

}  // namespace KIV::Tool::Platform
