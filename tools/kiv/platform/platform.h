#ifndef KIV_TOOLS_KIV_PLATFORM_PLATFORM_H
#define KIV_TOOLS_KIV_PLATFORM_PLATFORM_H

// The tool's one interface over the operating system, as the library has its own: platform.cpp
// holds the bodies written once and includes Unix/platform.inc or Windows/platform.inc for the
// calls that differ, and nothing else in the tool includes a system header. File names are UTF-8
// bytes on every platform (on Windows they pass to the system as UTF-16, as the library passes its
// own).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace KIV::Tool::Platform {

// The command line's arguments as UTF-8 (on Windows taken from the UTF-16 command line, so that
// names in any script arrive whole).
std::vector<std::string> commandLineArguments(int argc, char** argv);

enum class FileKind { kMissing, kRegular, kDirectory, kOther };

// The kind of what the name leads to, symbolic links followed; Missing also when it cannot be
// examined.
FileKind fileKind(const std::string& name);

// Opens the name for reading only when it leads to a regular file, as the library opens its
// configuration file: a FIFO is opened without waiting for a writer and refused with devices,
// sockets and directories. Null when refused or when it cannot be opened; kind then says what it
// is (kMissing with errno set when it could not be examined).
std::FILE* openRegularFile(const std::string& name, FileKind& kind);

// The size of an open regular file; 0 for anything else.
std::uint64_t regularFileSize(std::FILE* file);

// fopen for a UTF-8 name; null with errno set when the file cannot be opened.
std::FILE* openFile(const std::string& name, const char* mode);

// The name as the standard library's file functions take it.
std::filesystem::path nativePath(const std::string& name);

// The regular files in the folder and the folders under it, in the order of their names, named
// as the folder's name followed by "/" and their path inside it; symbolic links and what cannot
// be read are passed over, as grep -r passes them.
std::vector<std::string> filesUnder(const std::string& folder);

// The file that writing to the name reaches: symbolic links followed to their last target, which
// need not exist yet. The name itself when it is not a link (or links loop).
std::string finalTarget(const std::string& name);

// A file written beside a target, which can later take its place.
struct Replacement {
  std::FILE* file = nullptr;
  // Empty while the file has no name: on Linux it is made unnamed (O_TMPFILE), so that nothing of
  // it is left however the tool ends, and is named only to be renamed into place. A named one is
  // removed when SIGHUP, SIGINT, SIGQUIT, SIGTERM or SIGPIPE ends the tool (Ctrl-C or Ctrl-Break
  // on Windows).
  std::string name;
};

// A new, empty file in the directory of target, which can later take target's place with the
// mode and owner target has (or, when target does not exist, those a file created there gets).
// False, and nothing left behind, when that cannot be had: the directory is not writable, the
// owner cannot be kept, or target has further hard links that a replacement would split off.
bool createReplacement(const std::string& target, Replacement& replacement);

// Closes the replacement, whose stream the caller has flushed, and puts it in target's place in
// one step; false with errno set, the replacement then gone.
bool placeReplacement(Replacement& replacement, const std::string& target);

// Closes and removes a replacement that is not wanted.
void discardReplacement(Replacement& replacement);

// Whether the regular file's permissions forbid writing to it: for the file's owner, its owner
// bit, even for root (as rm asks root before removing a write-protected file); for others what
// the system grants; on Windows the read-only attribute.
bool isWriteProtected(const std::string& name);

// Opens an existing file for writing from its start without truncating it; null with errno set.
std::FILE* openForOverwriting(const std::string& name);

// Reserves the blocks for the first size bytes of the open regular file, its content unchanged
// (posix_fallocate; on Windows by extending the file): writing that many bytes from its start
// then cannot fail for lack of space. False with errno set (ENOSPC) when the space is not there.
bool reserveSpace(std::FILE* file, std::uint64_t size);

// Sets the length of the open regular file; false with errno set.
bool resizeFile(std::FILE* file, std::uint64_t size);

// A file in the system's temporary folder that is gone once closed; null with errno set.
std::FILE* anonymousFile();

// Switches a standard stream to binary mode, so that bytes pass unchanged on Windows too (no
// CRLF translation, no end at a 0x1A byte). Nothing to do elsewhere.
void useBinaryMode(std::FILE* stream);

// Whether the stream is attached to a terminal (for progress lines).
bool isTerminal(std::FILE* stream);

// The width of the terminal the stream is attached to, in columns; 0 when it cannot tell.
int terminalColumns(std::FILE* stream);

// Closes the descriptor under a stream whose buffer is empty, leaving the stream itself to the
// runtime's own end; false with errno set when the close reports an error (a deferred write).
bool closeDescriptor(std::FILE* stream);

// Opens each of the three standard streams that the process was started without, on the null
// device in the direction that fails: a write to a closed standard output then reports an error,
// where it would otherwise reach whatever file the tool opened first.
void guardStandardStreams();

// The system's text for an errno value.
std::string errorText(int error);

}  // namespace KIV::Tool::Platform

#endif
