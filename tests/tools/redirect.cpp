// Child program of the kiv tests: "kiv_redirect [--stdout PATH] STDIN STDERR PROGRAM [ARGUMENT...]"
// runs PROGRAM with its standard input read from the file STDIN and its standard error written to
// the file STDERR, and ends with PROGRAM's exit status. Standard output passes through, or, with
// --stdout, goes to PATH ("-" starts PROGRAM with standard output closed). It lets the tests feed
// the tool's standard input, read its messages and make its writes fail.
#ifdef _WIN32
#include "support/Windows/process_start.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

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
  std::wstring commandLine =
      KIV::Test::quotedCommandLine(std::vector<std::wstring>(argv + first + 2, argv + argc));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = openInherited(argv[first], GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = output;
  startup.hStdError = openInherited(argv[first + 1], GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  const bool started =
      KIV::Test::startProcess(argv[first + 2], commandLine, 0, nullptr, nullptr, startup, process);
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
