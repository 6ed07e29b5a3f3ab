// Child program of the kiv tests: "kiv_redirect [--stdout PATH] STDIN STDERR PROGRAM [ARGUMENT...]"
// runs PROGRAM with its standard input read from the file STDIN and its standard error written to
// the file STDERR, and ends with PROGRAM's exit status. Standard output passes through, or, with
// --stdout, goes to PATH ("-" starts PROGRAM with standard output closed). It lets the tests feed
// the tool's standard input, read its messages and make its writes fail.
#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

// Quotes one argument the way the C runtime's command-line parser reads it back.
void appendQuoted(std::wstring& line, const wchar_t* argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t* c = argument; *c != L'\0'; ++c) {
    if (*c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(*c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += *c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

HANDLE openInherited(const wchar_t* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// The arguments as UTF-16, so that names in any script reach the program unchanged.
int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  int first = 1;
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc > 2 && std::wstring(argv[1]) == L"--stdout") {
    output = std::wstring(argv[2]) == L"-" ? nullptr
                                           : openInherited(argv[2], GENERIC_WRITE, CREATE_ALWAYS);
    first = 3;
  }
  if (argc < first + 3) return 125;
  std::wstring commandLine;
  for (int i = first + 2; i < argc; ++i) {
    if (i > first + 2) commandLine += L' ';
    appendQuoted(commandLine, argv[i]);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = openInherited(argv[first], GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = output;
  startup.hStdError = openInherited(argv[first + 1], GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  // Under Wine on a loaded machine a process start now and then fails for a moment; a few tries
  // keep that from reading as the tool's own exit status.
  constexpr int kStartAttempts = 5;
  bool started = false;
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(argv[first + 2], commandLine.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &process) != 0;
  }
  if (!started) return 126;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

// Standard output is set last, so that a closed one is not taken again by the files opened here.
int main(int argc, char** argv) {
  const bool setOutput = argc > 2 && std::strcmp(argv[1], "--stdout") == 0;
  const int first = setOutput ? 3 : 1;
  if (argc < first + 3) return 125;
  const int input = ::open(argv[first], O_RDONLY);
  const int errors = ::open(argv[first + 1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || errors < 0 || ::dup2(input, 0) < 0 || ::dup2(errors, 2) < 0) return 126;
  if (input != 0) ::close(input);
  if (errors != 2) ::close(errors);
  if (setOutput && std::strcmp(argv[2], "-") == 0) {
    ::close(1);
  } else if (setOutput) {
    const int output = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0 || ::dup2(output, 1) < 0) return 126;
    ::close(output);
  }
  ::execv(argv[first + 2], argv + first + 2);
  return 127;
}
#endif
