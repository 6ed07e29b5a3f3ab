/*
 * Implements the platform interface with POSIX calls. A replacement starts in createReplacement as
 * a temporary file in the target's own directory, with its mode and owner settled before the
 * caller writes a byte; replaceFile then renames it over the target, which works only within one
 * file system. anonymousFile instead uses the temporary folder and gives up the name at once.
 */
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace KIV::Tool::Platform {

namespace {

// "out/a.txt" gives "out", "a.txt" gives "." and "/a.txt" gives "/".
std::string directoryOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string baseNameOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The permission bits a file created by open() with mode 0666 gets here.
mode_t creationMode() {
  // The mask can be read only by setting it, so a second call puts it back. A mask of 022 gives
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the new file target's owner, group and permission bits (owner first: a change of owner
// may clear set-user-ID bits). False when the owner or group cannot be kept.
bool takeOver(int descriptor, const struct stat& target) {
  struct stat created {};
  if (::fstat(descriptor, &created) != 0) return false;
  // mkstemp's file belongs to the running user, so a change is needed only for someone else's
  // target or another group.
  if ((created.st_uid != target.st_uid || created.st_gid != target.st_gid) &&
      ::fchown(descriptor, target.st_uid, target.st_gid) != 0)
    return false;
  // 07777 drops the file type but keeps the set-ID and sticky bits along with the permissions.
  return ::fchmod(descriptor, target.st_mode & 07777) == 0;
}

std::FILE* discard(int descriptor, const std::string& name) {
  // close and unlink may change errno; the caller should see the error that led here.
  const int error = errno;
  ::close(descriptor);
  ::unlink(name.c_str());
  errno = error;
  return nullptr;
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::uint64_t regularFileSize(std::FILE* file) {
  struct stat status {};
  if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

std::FILE* openFile(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

std::filesystem::path nativePath(const std::string& name) {
  return name.c_str();
}

std::FILE* createReplacement(const std::string& target, std::string& name) {
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // Only ENOENT means a new file; a target that cannot be examined gets no replacement.
  if (!exists && errno != ENOENT) return nullptr;
  if (exists && (!S_ISREG(existing.st_mode) || existing.st_nlink > 1)) return nullptr;
  // "out/a.txt" becomes "out/.a.txt.kiv-XXXXXX", and mkstemp writes the final characters over the
  // X's in this string.
  std::string pattern = directoryOf(target) + "/." + baseNameOf(target) + ".kiv-XXXXXX";
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) return nullptr;
  // mkstemp creates files with mode 0600, so a new target needs its usual mode set as well.
  const bool kept =
      exists ? takeOver(descriptor, existing) : ::fchmod(descriptor, creationMode()) == 0;
  if (!kept) return discard(descriptor, pattern);
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (file == nullptr) return discard(descriptor, pattern);
  name = pattern;
  return file;
}

bool replaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool removeFile(const std::string& name) {
  return ::unlink(name.c_str()) == 0;
}

std::FILE* anonymousFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/kiv-XXXXXX";
  // Unlinked right after creation, the file lives only as long as its descriptor, even if the tool
  // is killed.
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) return nullptr;
  ::unlink(pattern.c_str());
  std::FILE* file = ::fdopen(descriptor, "w+b");
  if (file == nullptr) ::close(descriptor);
  return file;
}

void useBinaryMode(std::FILE*) {}

bool isTerminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) != 0;
}

int terminalColumns(std::FILE* stream) {
  struct winsize size {};
  return ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

bool closeDescriptor(std::FILE* stream) {
  return ::close(::fileno(stream)) == 0;
}

void guardStandardStreams() {
  // Going upwards matters: open returns the lowest free number, which is then normally the very
  // descriptor being filled.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The direction is reversed on purpose: reading from 0 and writing to 1 or 2 then fail with an
    // error.
    const int opened = ::open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

}  // namespace KIV::Tool::Platform
