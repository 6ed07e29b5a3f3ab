#ifndef KIV_TESTS_SUPPORT_CHILD_PROCESS_H
#define KIV_TESTS_SUPPORT_CHILD_PROCESS_H

// Runs a program of this build as a child process with a chosen environment and working
// directory. Settings that the library reads once at load can only be tested this way.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace KIV::Test {

struct ChildOptions {
  // Set in the child after every ZEP_KIV_* variable of this process has been removed.
  std::vector<std::pair<std::string, std::string>> environment;
  // Empty: the child starts in this process's working directory.
  std::string workingDirectory;
  // After this the child is killed and the result says timedOut.
  std::chrono::milliseconds timeout{60000};
};

struct ChildResult {
  std::string output;  // the child's standard output, line ends as a text-mode reader sees them
  int exitCode = -1;   // its exit status; -1 when it ended by a signal or was killed
  int signal = 0;      // the terminating signal where the platform has signals, else 0
  bool timedOut = false;
};

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options = {});

// The command that starts a program of this build: the program itself or, on a build for another
// machine run under an emulator (qemu-user), the emulator's command followed by the program. A
// helper program that starts another on a test's behalf is handed the whole command.
std::vector<std::string> programCommand(const std::string& program);

// Path of an executable built beside the running test program (".exe" added on Windows).
std::string siblingProgram(const std::string& name);

// Sets or removes a variable of this process's environment.
void setEnvironmentVariable(const std::string& name, const std::string& value);
void unsetEnvironmentVariable(const std::string& name);

}  // namespace KIV::Test

#endif
