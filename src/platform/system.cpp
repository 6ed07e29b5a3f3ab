#include <kiv/system.h>

#include "platform/platform.h"

namespace KIV {

namespace {

bool hasFileType(const std::string& path, unsigned type) {
  unsigned mode = 0;
  return Platform::statPath(path, mode) == 0 && (mode & Platform::fileTypeMask) == type;
}

}  // namespace

std::string System::currentTime(const std::string& format) {
  std::tm local{};
  if (!Platform::toLocalTime(Platform::calendarSeconds(), local)) return std::string();
  char buffer[1024];
  const std::size_t length = Platform::formatTime(buffer, sizeof buffer, format.c_str(), local);
  return std::string(buffer, length);
}

bool System::doesFileExist(const std::string& path) {
  unsigned mode = 0;
  return Platform::statPath(path, mode) == 0;
}

bool System::isDirectory(const std::string& path) {
  return hasFileType(path, Platform::directoryType);
}

bool System::isRegularFile(const std::string& path) {
  return hasFileType(path, Platform::regularFileType);
}

bool System::deleteFile(const std::string& path) {
  return isRegularFile(path) && Platform::removeFile(path);
}

std::string System::getHostname() {
  std::string name;
  return Platform::hostName(name) ? name : std::string("Not known");
}

std::string System::fileSeparator() {
  return Platform::fileSeparator;
}

std::string System::dynamicLibraryExtension() {
  return Platform::dynamicLibraryExtension;
}

std::string System::fortranSymbol(const std::string& name) {
  std::string symbol(name);
  for (char& c : symbol) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return symbol;
}

}  // namespace KIV
