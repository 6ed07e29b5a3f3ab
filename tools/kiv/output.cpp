/*
 * Gathers a command's output and delivers it at the end, and carries plain text and messages to
 * the standard streams. Output's constructor settles the route: a replacement file opened beside
 * the target, or a Stage that holds the bytes until they are copied in place. write() and commit()
 * follow that choice, a null m_stage meaning that a replacement is open. Output reports its errors
 * by throwing, with errno read before another call can change it. writeText and writeMessage
 * bypass Output and go straight to stdout and stderr.
 */
#include "output.h"

#include "failure.h"
#include "progress.h"
#include "shown_text.h"

#include <cerrno>
#include <cstdint>
#include <iostream>

namespace KIV::Tool {

namespace {

// Staged output up to this size waits in memory; beyond it, in a temporary file.
constexpr std::size_t kStageInMemory = std::size_t(8) << 20;
constexpr std::size_t kCopyUnit = std::size_t(1) << 20;

bool writeAll(std::FILE* file, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

[[noreturn]] void writeError(const std::string& name, int error) {
  throw Failure("write error: " + (name.empty() ? std::string() : name + ": ") +
                Platform::errorText(error));
}

}  // namespace

// Keeps the bytes in m_memory until a write would take them past kStageInMemory, then moves to
// m_spill for good; m_size counts them in both places. Closing m_spill also removes the temporary
// file.
class Output::Stage {
public:
  Stage() = default;
  ~Stage() {
    if (m_spill != nullptr) std::fclose(m_spill);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  void write(std::string_view bytes) {
    m_size += bytes.size();
    if (m_spill == nullptr && m_memory.size() + bytes.size() <= kStageInMemory) {
      m_memory.append(bytes);
      return;
    }
    if (m_spill == nullptr) spill();
    if (!writeAll(m_spill, bytes)) writeError("temporary file", errno);
  }

  std::uint64_t size() const { return m_size; }

  // False with errno set when writing to file fails.
  bool copyTo(std::FILE* file, Progress& progress) {
    if (m_spill == nullptr) return writeAll(file, m_memory);
    // Flushed before the rewind, which clears the stream's error flag and would hide a failed
    // write.
    if (std::fflush(m_spill) != 0) writeError("temporary file", errno);
    std::rewind(m_spill);
    progress.phase("writing", m_size);
    std::string buffer(kCopyUnit, '\0');
    std::uint64_t done = 0;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), m_spill)) > 0;) {
      // The target may be the terminal the line stands on.
      progress.clear();
      // A failing target is left to the caller, who knows its name; trouble with the temporary
      // file throws from here.
      if (!writeAll(file, std::string_view(buffer.data(), n))) return false;
      done += n;
      progress.advance(done);
    }
    progress.clear();
    // fread returns 0 at the end and on an error alike; only ferror tells a broken copy from a
    // whole one.
    if (std::ferror(m_spill)) throw Failure("temporary file: " + Platform::errorText(errno));
    return true;
  }

private:
  void spill() {
    m_spill = Platform::anonymousFile();
    if (m_spill == nullptr) throw Failure("temporary file: " + Platform::errorText(errno));
    // The bytes held so far go first, so that the file keeps the order of the writes.
    if (!writeAll(m_spill, m_memory)) writeError("temporary file", errno);
    m_memory = std::string();
  }

  std::string m_memory;
  std::FILE* m_spill = nullptr;
  std::uint64_t m_size = 0;
};

Output::Output(const std::string& name, bool force) : m_name(name) {
  if (name != "-") {
    // Links are resolved first, so that a replacement takes the place of the file behind a link
    // and the link itself stays.
    m_target = Platform::finalTarget(name);
    const Platform::FileKind kind = Platform::fileKind(m_target);
    if (kind == Platform::FileKind::kDirectory) throw Failure(name + ": is a directory");
    m_regular = kind == Platform::FileKind::kRegular;
    if (m_regular && !force && Platform::isWriteProtected(m_target))
      throw Failure(name + ": " + Platform::errorText(EACCES) +
                    " (the file is write-protected; --force replaces it)");
    // For an existing regular file a refusal is no error: m_replacement.file stays null, which
    // selects the stage at the end.
    if (m_regular || kind == Platform::FileKind::kMissing)
      Platform::createReplacement(m_target, m_replacement);
    // Without a replacement the file is written in place at the end: a file that cannot be
    // created or written then is named now, before any work.
    if (m_replacement.file == nullptr && kind == Platform::FileKind::kMissing) fail(errno);
    if (m_replacement.file == nullptr && m_regular) {
      // Append mode tests write access without truncating the old content.
      std::FILE* probe = Platform::openFile(m_target, "ab");
      if (probe == nullptr) fail(errno);
      std::fclose(probe);
    }
  }
  if (m_replacement.file == nullptr) m_stage = std::make_unique<Stage>();
}

Output::~Output() {
  if (m_replacement.file != nullptr || !m_replacement.name.empty())
    Platform::discardReplacement(m_replacement);
}

void Output::write(std::string_view bytes) {
  if (m_stage) {
    m_stage->write(bytes);
  } else if (!writeAll(m_replacement.file, bytes)) {
    fail(errno);
  }
}

void Output::fail(int error) const {
  writeError(m_name == "-" ? std::string() : m_name, error);
}

void Output::commit(Progress& progress) {
  if (m_stage) {
    commitInPlace(progress);
  } else {
    commitReplacement();
  }
}

void Output::commitReplacement() {
  const bool flushed = std::fflush(m_replacement.file) == 0 && std::ferror(m_replacement.file) == 0;
  if (flushed && Platform::placeReplacement(m_replacement, m_target)) return;
  // Saved at once, since discarding the replacement may set errno anew.
  const int reason = errno;
  Platform::discardReplacement(m_replacement);
  fail(reason);
}

void Output::commitInPlace(Progress& progress) {
  progress.clear();
  if (m_name == "-") {
    // Text already buffered leaves under the old mode before the switch.
    std::fflush(stdout);
    Platform::useBinaryMode(stdout);
    if (!m_stage->copyTo(stdout, progress) || std::fflush(stdout) != 0) fail(errno);
    return;
  }
  std::FILE* file = Platform::openForOverwriting(m_target);
  if (file == nullptr) fail(errno);
  try {
    overwrite(file, progress);
  } catch (...) {
    std::fclose(file);
    throw;
  }
  // Closing can report a write error deferred until now, so its result counts too.
  if (std::fclose(file) != 0) fail(errno);
}

// A regular file gets its space first: a disk too full for the output fails here, before a byte
// of the old content changes. The old length comes back with a failed reservation, which may
// have lengthened the file.
void Output::overwrite(std::FILE* file, Progress& progress) {
  const std::uint64_t size = m_stage->size();
  if (m_regular) {
    const std::uint64_t before = Platform::regularFileSize(file);
    if (!Platform::reserveSpace(file, size)) {
      const int error = errno;
      Platform::resizeFile(file, before);
      fail(error);
    }
  }
  if (!m_stage->copyTo(file, progress) || std::fflush(file) != 0) fail(errno);
  // Cuts off what is left of a longer old file, after the flush has written the last bytes: with
  // 10 old bytes and 4 new ones, the copy covers the first 4 and this removes the other 6.
  if (m_regular && !Platform::resizeFile(file, size)) fail(errno);
}

void writeText(std::string_view text) {
  clearProgress();
  if (!writeAll(stdout, text)) writeError(std::string(), errno);
}

namespace {

std::string& prefix() {
  static std::string s_prefix = "kiv";
  return s_prefix;
}

}  // namespace

void setMessagePrefix(std::string name) {
  prefix() = std::move(name);
}

const std::string& messagePrefix() {
  return prefix();
}

void writeMessage(std::string_view message) {
  clearProgress();
  std::fflush(stdout);
  const std::string line = prefix() + ": " + escapedText(message, true) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool closeStandardOutput(bool quiet) {
  std::cout.flush();
  const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  // Kept before the close can change errno: the message uses this value when the flush failed, and
  // the close's own errno otherwise.
  const int error = errno;
  const bool closed = Platform::closeDescriptor(stdout);
  if (flushed && closed) return true;
  if (!quiet) writeMessage("write error: " + Platform::errorText(flushed ? errno : error));
  return false;
}

}  // namespace KIV::Tool
