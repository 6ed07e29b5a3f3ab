/*
 * Starts a child with CreateProcessW, passing it a quoted command line, a filtered environment
 * block and the write end of a pipe as standard output. The parent then alternates between
 * emptying the pipe without blocking and short waits on the process, until the child ends or the
 * deadline passes. Text is UTF-8 in the interface and UTF-16 in the system calls, with wide() and
 * narrow() converting between them. If the pipe or the process cannot be created, the result keeps
 * its defaults.
 */
#include "support/child_process.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace KIV::Test {

namespace {

std::wstring wide(const std::string& text) {
  // The first call only measures and the second fills. The size leaves out the terminator, so none
  // ends up inside the result; empty text gives a count of 0 and an empty string.
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), units);
  return result;
}

std::string narrow(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), bytes,
                      nullptr, nullptr);
  return result;
}

// Quotes one argument the way the C runtime's command-line parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
  // Quotes are added even where not needed, so that an empty argument or one with spaces stays one
  // argument.
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only in front of a quote: there each is doubled and one more escapes
    // the quote, so one backslash and a quote become three and a quote. Before other characters
    // they stay as they are.
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // The closing quote follows, so trailing backslashes are doubled; otherwise the last would
  // escape it.
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// Ignores case, as Windows does with variable names.
bool isLibraryVariable(const wchar_t* entry) {
  return _wcsnicmp(entry, L"ZEP_KIV_", 8) == 0;
}

std::wstring environmentBlock(const ChildOptions& options) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  // The block is a row of zero-terminated strings that ends with an empty one, hence the extra
  // zero appended last.
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    if (!isLibraryVariable(entry)) block.append(entry).push_back(L'\0');
  }
  FreeEnvironmentStringsW(strings);
  for (const auto& [name, value] : options.environment)
    block.append(wide(name + "=" + value)).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// Appends what the pipe holds now: the bytes read, or -1 once it is closed and empty.
long readAvailable(HANDLE pipe, std::string& output) {
  DWORD available = 0;
  // Peeks first because ReadFile would block on an empty pipe and keep runChild() from checking
  // its deadline.
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return -1;
  long total = 0;
  while (available > 0) {
    char buffer[65536];
    DWORD n = 0;
    if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &n,
                  nullptr) ||
        n == 0)
      return -1;
    output.append(buffer, n);
    available -= n;
    total += static_cast<long>(n);
  }
  return total;
}

// The child's standard output is in text mode; read it back as a text-mode reader would, so
// that tests compare the same lines on every platform.
std::string fromTextMode(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Drops a carriage return only right before a line feed: "a\r\n" becomes "a\n", while a lone
    // one stays.
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  }
  return text;
}

}  // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
  ChildResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  // The pipe was made with both ends inheritable; the child is to get only the write end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine;
  // The program's name comes first because the child takes its argv[0] from the command line.
  appendQuoted(commandLine, wide(program));
  for (const std::string& argument : arguments) {
    commandLine += L' ';
    appendQuoted(commandLine, wide(argument));
  }
  std::wstring environment = environmentBlock(options);
  const std::wstring directory = wide(options.workingDirectory);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // Under Wine on a loaded machine a process start now and then fails for a moment; a few tries
  // keep that from reading as the child's own failure.
  constexpr int kStartAttempts = 5;
  BOOL started = FALSE;
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    // CreateProcessW may write to the command line, so it gets a mutable buffer. The flag says
    // that the environment block is UTF-16.
    started = CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT, environment.data(),
                             directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  }
  // While the parent held this handle, the pipe would not count as closed after the child's end.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return result;
  }

  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(options.timeout.count());
  for (;;) {
    const long n = readAvailable(readEnd, result.output);
    // After a read that brought data the loop reads again at once; otherwise it waits up to 5 ms,
    // so an idle child does not keep it spinning.
    if (WaitForSingleObject(process.hProcess, n > 0 ? 0 : 5) == WAIT_OBJECT_0) {
      // The child may have written between the last read and its end, so the rest is fetched here.
      while (readAvailable(readEnd, result.output) > 0) {
      }
      break;
    }
    if (GetTickCount64() >= deadline) {
      TerminateProcess(process.hProcess, 1);
      // TerminateProcess only starts the ending; this waits until it is complete. The code 1 is
      // not reported, and exitCode stays -1.
      WaitForSingleObject(process.hProcess, INFINITE);
      result.timedOut = true;
      break;
    }
  }
  DWORD code = 0;
  if (!result.timedOut && GetExitCodeProcess(process.hProcess, &code))
    result.exitCode = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(readEnd);
  // Done once on the whole output, since a read may end between the two characters of a line end.
  result.output = fromTextMode(result.output);
  return result;
}

std::string siblingProgram(const std::string& name) {
  std::wstring self(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  self.resize(n);
  const std::string path = narrow(self);
  return path.substr(0, path.find_last_of("\\/") + 1) + name + ".exe";
}

void setEnvironmentVariable(const std::string& name, const std::string& value) {
  // This also updates the process environment, from which environmentBlock() copies for later
  // children.
  _putenv_s(name.c_str(), value.c_str());
}

// An empty value removes the variable from the C runtime's environment.
void unsetEnvironmentVariable(const std::string& name) {
  _putenv_s(name.c_str(), "");
}

}  // namespace KIV::Test
