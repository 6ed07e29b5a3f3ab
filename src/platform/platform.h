#ifndef KIV_SRC_PLATFORM_PLATFORM_H
#define KIV_SRC_PLATFORM_PLATFORM_H

// The one interface over the operating system. platform.cpp implements it once where the systems
// agree and includes Unix/platform.inc or Windows/platform.inc for the calls that differ; nothing
// above this layer includes a system header.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace KIV::detail {

// Process environment lookup; null when the variable is not set.
const char* getEnvironmentVariable(const char* name);

// Present calendar time in whole seconds since the epoch.
std::int64_t calendarSeconds();

// The operating system's number of the calling thread (what debuggers and process lists show).
std::uint64_t currentThreadId();

// A slot that holds one pointer per thread, which the system hands to atEnd when a thread ends
// with a value other than null in it. Unlike a C++ thread_local object with a destructor, it is
// safe at a thread's end on every platform (MinGW's emulated thread-local storage may be gone by
// the time such destructors run). Slots are never freed.
using ThreadEnd = void (*)(void* value);
std::uintptr_t newThreadSlot(ThreadEnd atEnd);
void* threadSlot(std::uintptr_t slot);
void setThreadSlot(std::uintptr_t slot, void* value);

// Local time of a calendar time; false when the platform cannot convert it.
bool toLocalTime(std::int64_t seconds, std::tm& local);

// strftime into buffer; the number of characters written, 0 when empty, too long or rejected.
std::size_t formatTime(char* buffer, std::size_t size, const char* format, const std::tm& local);

// File-type bits of the status record (S_IFMT mask 0xF000: 0x4000 directory, 0x8000 regular).
inline constexpr unsigned kFileTypeMask = 0xF000;
inline constexpr unsigned kDirectoryType = 0x4000;
inline constexpr unsigned kRegularFileType = 0x8000;

// Status of a UTF-8 path (bytes up to the first NUL): 0 and mode set on success, non-zero
// otherwise.
int statPath(const std::string& path, unsigned& mode);

// The path that statPath resolves, as the standard file streams take it; never throws, so a file
// opened by it is the file that statPath tested, whatever bytes the path holds.
std::filesystem::path nativePath(const std::string& path);

// Removes a file at the path that statPath resolves; true on success.
bool removeFile(const std::string& path);

// A regular file open for reading: its handle and its size when it was opened.
struct ReadableFile {
  std::intptr_t handle = -1;
  std::size_t size = 0;
};

// Opens a regular file of at most limit bytes for reading. The name's bytes go unchanged to the
// platform's narrow-character opening (the active code page on Windows), and other processes may
// read, write, rename or remove the file meanwhile. False, with nothing open, when the file cannot
// be opened, is not a regular file (a directory, device or pipe: nothing waits for a writer) or
// is larger.
bool openRegularFile(const std::string& path, std::size_t limit, ReadableFile& file);
// Reads up to room bytes on from the file's position: their number, 0 at the end, negative when
// reading failed.
long long readFromFile(const ReadableFile& file, char* buffer, std::size_t room);
void closeFile(ReadableFile& file);

// The whole content of a regular file of at most limit bytes (see openRegularFile), in bytes,
// whose capacity is reused; false, and bytes empty, when it cannot be read whole or grew beyond
// limit. Nothing beyond limit + 1 bytes is allocated.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes);
// The same content handed to take in pieces of at most 1 MiB, in order, so that a large file
// needs no buffer of its size; false when reading failed or the file grew beyond limit, after
// which take may have had a part of it.
bool readRegularFile(const std::string& path, std::size_t limit,
                     const std::function<void(std::string_view)>& take);

// Host name from the socket layer; false when it cannot tell.
bool hostName(std::string& name);

// Accumulated kernel and user processor time of the whole process, in 100-nanosecond units.
// Where the system counts only their sum (the POSIX process clock), kernel is 0 and user the sum:
// callers use nothing but the sum.
void processTimes(std::int64_t& kernel, std::int64_t& user);

// Traps into an attached debugger (a breakpoint exception or SIGTRAP).
void breakIntoDebugger();

// Asks that the whole 2 MiB pages inside [data, data + bytes), memory not yet written, be backed
// by huge pages where the system offers them unasked-for only on request (Linux's transparent huge
// pages in their default "madvise" mode): a large buffer written once then takes a page fault per
// 2 MiB rather than per 4 KiB. A hint: nothing changes where it is refused or unknown.
void adviseHugePages(void* data, std::size_t bytes);

// An array of `bytes` bytes (tens of MiB) mapped straight from the system in whole 2 MiB pages,
// aligned to them and advised as above, so that huge pages can back all of it: malloc maps such
// an array anew on every call as well, but where its ends fall, which leaves up to 4 MiB of it in
// small pages. Null where the system gives none this way; the caller then takes malloc's. The
// memory goes back with unmapLargeMemory and the same size, and its pages past the first `kept`
// bytes before that with trimLargeMemory (the size is then `kept`).
void* mapLargeMemory(std::size_t bytes);
void trimLargeMemory(void* data, std::size_t bytes, std::size_t kept);
void unmapLargeMemory(void* data, std::size_t bytes);

extern const char* const kFileSeparator;
extern const char* const kDynamicLibraryExtension;

}  // namespace KIV::detail

#endif
