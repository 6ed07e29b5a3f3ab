/*
 * Offers time, file, host and naming queries to callers as plain strings and booleans, on top of
 * the platform layer. Failures do not throw here but turn into an empty string, false or a fixed
 * text.
 */
#include <kiv/system.h>

#include "platform/platform.h"

namespace KIV {

namespace {

bool hasFileType(const std::string& path, unsigned type) {
  unsigned mode = 0;
  // The whole type field is compared, because types share bits: a block device's 0x6000 also
  // contains the directory bit 0x4000.
  return detail::statPath(path, mode) == 0 && (mode & detail::kFileTypeMask) == type;
}

}  // namespace

std::string System::currentTime(const std::string& format) {
  std::tm local{};
  if (!detail::toLocalTime(detail::calendarSeconds(), local)) return std::string();
  char buffer[1024];
  const std::size_t length = detail::formatTime(buffer, sizeof buffer, format.c_str(), local);
  // The length bounds the copy, since strftime leaves the buffer's contents unspecified when it
  // returns 0.
  return std::string(buffer, length);
}

bool System::doesFileExist(const std::string& path) {
  unsigned mode = 0;
  return detail::statPath(path, mode) == 0;
}

bool System::isDirectory(const std::string& path) {
  return hasFileType(path, detail::kDirectoryType);
}

bool System::isRegularFile(const std::string& path) {
  return hasFileType(path, detail::kRegularFileType);
}

bool System::deleteFile(const std::string& path) {
  // The type test comes first because remove also deletes an empty directory on POSIX systems.
  return isRegularFile(path) && detail::removeFile(path);
}

std::string System::getHostname() {
  std::string name;
  return detail::hostName(name) ? name : std::string("Not known");
}

std::string System::fileSeparator() {
  return detail::kFileSeparator;
}

std::string System::dynamicLibraryExtension() {
  return detail::kDynamicLibraryExtension;
}

std::string System::fortranSymbol(const std::string& name) {
  std::string symbol(name);
  for (char& c : symbol) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return symbol;
}

}  // namespace KIV
