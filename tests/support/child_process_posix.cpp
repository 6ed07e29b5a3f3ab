/*
 * Starts a child with fork and execve, collects its standard output through a pipe until end of
 * file or the deadline, then reaps it and turns its wait status into a ChildResult. The argument
 * and environment arrays are built before the fork, so the child only has to make system calls. If
 * the pipe or the fork fails, the result keeps its defaults, with exitCode -1.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace KIV::Test {

namespace {

bool isLibraryVariable(const char* entry) {
  return std::strncmp(entry, "ZEP_KIV_", 8) == 0;
}

std::vector<std::string> childEnvironment(const ChildOptions& options) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!isLibraryVariable(*entry)) entries.emplace_back(*entry);
  }
  // Added after the filtering, so the options can set a library variable that was just removed.
  for (const auto& [name, value] : options.environment) entries.push_back(name + "=" + value);
  return entries;
}

// The result points into the given strings, which must stay alive and unchanged while it is used.
// The null at the end is how execve finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void execChild(int outputFd, const std::string& directory, char** argv, char** envp) {
  ::dup2(outputFd, STDOUT_FILENO);
  ::close(outputFd);
  // A failed chdir ends the child with 126 and a failed execve with 127; the caller sees either as
  // exitCode.
  if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

int remainingMilliseconds(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads the pipe until the child closes it or the deadline passes; false on timeout.
bool drain(int fd, std::string& output, std::chrono::steady_clock::time_point deadline) {
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The wait is worked out anew on each round, so a signal that interrupts poll does not start
    // the full timeout again.
    const int ready = ::poll(&p, 1, remainingMilliseconds(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that no write end of the pipe is open any more.
    if (n <= 0) return true;
    output.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
  std::vector<std::string> argvStrings = programCommand(program);
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envStrings = childEnvironment(options);
  std::vector<char*> argv = pointers(argvStrings);
  std::vector<char*> envp = pointers(envStrings);

  ChildResult result;
  int fds[2];
  // Close-on-exec keeps both descriptors out of the new program; the duplicate that dup2 puts on
  // standard output does not inherit the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  // The parent then closes its own write end, without which drain() would never see the end of the
  // output.
  if (pid == 0) execChild(fds[1], options.workingDirectory, argv.data(), envp.data());
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  result.timedOut = !drain(fds[0], result.output, deadline);
  ::close(fds[0]);
  // Must come before waitpid, which would otherwise wait for a child that may not end by itself.
  if (result.timedOut) ::kill(pid, SIGKILL);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  // The SIGKILL sent on timeout is not reported as the child's signal; timedOut stands for it.
  if (WIFSIGNALED(status) && !result.timedOut) result.signal = WTERMSIG(status);
  return result;
}

std::string siblingProgram(const std::string& name) {
  char self[4096];
  // readlink writes no terminating zero, so the path is built from the returned length. On failure
  // the path is empty and the bare name is returned.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1) + name;
}

void setEnvironmentVariable(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void unsetEnvironmentVariable(const std::string& name) {
  ::unsetenv(name.c_str());
}

}  // namespace KIV::Test
