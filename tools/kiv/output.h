#ifndef KIV_TOOLS_KIV_OUTPUT_H
#define KIV_TOOLS_KIV_OUTPUT_H

#include "platform/platform.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace KIV::Tool {

class Progress;

// The bytes a command produces for standard output ("-") or a named file, all or nothing: they
// reach the target only when commit() is called, and a command that fails or is interrupted
// before leaves the target as it was and nothing beside it. A regular file (a symbolic link's
// target included) is replaced in one step by a file written beside it, which keeps its mode and
// owner (unnamed until then on Linux). Every other target (standard output, a device, a FIFO, a
// file with further hard links, or whose directory is not writable or whose owner cannot be kept)
// gets the bytes in place once they are complete; they wait in memory, or past a few MiB in a
// temporary file, so that memory stays bounded. A regular file written in place has the space
// for the whole output reserved first, so that a full disk leaves it as it was. A write-protected
// file is refused (EACCES) unless force is set. Throws Failure "write error: ..." on any error.
class Output {
public:
  Output(const std::string& name, bool force);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view bytes);
  // Puts the bytes in place; copying staged bytes shows as the progress's "writing" phase.
  void commit(Progress& progress);

private:
  class Stage;

  [[noreturn]] void fail(int error) const;
  void commitReplacement();
  void commitInPlace(Progress& progress);
  void overwrite(std::FILE* file, Progress& progress);

  std::string m_name;
  std::string m_target;
  bool m_regular = false;
  Platform::Replacement m_replacement;
  std::unique_ptr<Stage> m_stage;
};

// Writes text to standard output in its usual mode (line ends as the platform has them), the
// progress line cleared first. Throws Failure "write error: ..." when it fails.
void writeText(std::string_view text);

// Every message of the tool on standard error begins "kiv: " until a command runs, then with the
// command's name ("kiv find: "), the one prefix of usage errors, read errors and write errors
// alike.
void setMessagePrefix(std::string prefix);
const std::string& messagePrefix();

// Writes the prefix, the message (escaped as escapedText, line feeds kept) and a line end to
// standard error, the progress line cleared and standard output flushed first.
void writeMessage(std::string_view message);

// Flushes and closes standard output at the end of the tool; false, with the message written,
// when that or an earlier write failed (quiet: the failure is known and reported already).
bool closeStandardOutput(bool quiet);

}  // namespace KIV::Tool

#endif
