#include "output.h"

#include "command_line.h"
#include "console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace KIV::Tool {

namespace {

bool writeAll(std::FILE* file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

void writeStandardOutput(const std::string& bytes) {
  std::fflush(stdout);
  useBinaryMode(stdout);
  if (!writeAll(stdout, bytes))
    throw Failure(std::string("standard output: ") + std::strerror(errno));
}

void writeFileWhole(const std::string& name, const std::string& bytes) {
  const std::string partial = name + ".kiv-partial";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) throw Failure(name + ": " + std::strerror(errno));
  const bool written = writeAll(file, bytes);
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  std::error_code renameError;
  if (written && closed) std::filesystem::rename(partial, name, renameError);
  if (!written || !closed || renameError) {
    std::remove(partial.c_str());
    throw Failure(name + ": " + (renameError ? renameError.message() : std::strerror(error)));
  }
}

}  // namespace

void writeOutput(const std::string& name, const std::string& bytes) {
  if (name == "-") {
    writeStandardOutput(bytes);
  } else {
    writeFileWhole(name, bytes);
  }
}

void writeText(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    throw Failure(std::string("standard output: ") + std::strerror(errno));
  }
}

}  // namespace KIV::Tool
