// Child program of the kiv tests: "kiv_redirect STDIN STDERR PROGRAM [ARGUMENT...]" runs
// PROGRAM with its standard input read from the file STDIN and its standard error written to
// the file STDERR, standard output passed through, and ends with PROGRAM's exit status. It lets
// the tests feed the tool's standard input and read its messages.
#ifdef _WIN32
#include <windows.h>

#include <string>

namespace {

// Quotes one argument the way the C runtime's command-line parser reads it back.
void appendQuoted(std::string& line, const char* argument) {
  line += '"';
  std::size_t backslashes = 0;
  for (const char* c = argument; *c != '\0'; ++c) {
    if (*c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(*c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += *c;
  }
  line.append(2 * backslashes, '\\');
  line += '"';
}

HANDLE openInherited(const char* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 125;
  std::string commandLine;
  for (int i = 3; i < argc; ++i) {
    if (i > 3) commandLine += ' ';
    appendQuoted(commandLine, argv[i]);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = openInherited(argv[1], GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = openInherited(argv[2], GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[3], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 126;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
#else
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) return 125;
  const int input = ::open(argv[1], O_RDONLY);
  const int errors = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || errors < 0 || ::dup2(input, 0) < 0 || ::dup2(errors, 2) < 0) return 126;
  ::execv(argv[3], argv + 3);
  return 127;
}
#endif
