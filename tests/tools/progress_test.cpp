// The progress line in a real terminal: a pseudo-terminal of the test's own is the tool's standard
// output and standard error, and what a screen would show is worked out from the bytes.
#include "tools/kiv_tool.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace KIV::Test {
namespace {

using Progress = KivTool;

constexpr int kColumns = 60;

// Runs kiv in the directory with both output streams on a fresh terminal of kColumns columns;
// returns every byte the terminal received. Progress shows at once.
std::string runOnTerminal(const std::filesystem::path& directory,
                          const std::vector<std::string>& arguments) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  EXPECT_EQ(::grantpt(master), 0);
  EXPECT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = 24;
  ::ioctl(master, TIOCSWINSZ, &size);
  std::vector<std::string> argv = programCommand(siblingProgram("kiv"));
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int terminal = ::open(slave.c_str(), O_RDWR);
    const int none = ::open("/dev/null", O_RDONLY);
    if (terminal < 0 || none < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::dup2(none, 0);
    ::dup2(terminal, 1);
    ::dup2(terminal, 2);
    ::setenv("KIV_PROGRESS_DELAY", "0", 1);
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  std::string received;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      received.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO: the terminal's last writer has gone
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << received.substr(0, 2000);
  return received;
}

// The lines a screen of kColumns columns keeps: a carriage return goes back to the start of the
// line, a line feed ends it, a full line wraps.
std::vector<std::string> screen(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t column = 0;
  for (char c : bytes) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
      line.clear();
      column = 0;
    } else {
      if (column == kColumns) {
        lines.push_back(line);
        line.clear();
        column = 0;
      }
      if (column < line.size()) {
        line[column] = c;
      } else {
        line += c;
      }
      ++column;
    }
  }
  if (!line.empty()) lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  return lines;
}

std::string pointLines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += std::to_string(i) + " 0.5 0.25\n";
  return text;
}

// Percentages while the work goes on, every one of them gone from the screen before the results,
// which stand alone on their lines; the long name cut to the terminal's width.
TEST_F(Progress, ShowsPercentagesAndErasesThemBeforeTheResults) {
  const std::string name = "a-point-file-whose-name-is-longer-than-the-terminal-is-wide.xyz";
  file(name, pointLines(200000));
  file("one.xyz", "7 0.5 0.25\n");
  const std::string bytes = runOnTerminal(m_directory.path(), {"identify", "one.xyz", name});
  EXPECT_TRUE(contains(bytes, "kiv identify: reading " + name.substr(0, 20)));
  EXPECT_TRUE(contains(bytes, "kiv identify: parsing " + name.substr(0, 20)));
  EXPECT_NE(bytes.find("%"), std::string::npos);
  EXPECT_EQ(screen(bytes), std::vector<std::string>{"7"});

  file("big", std::string(3 << 20, 'a') + "needle");
  const std::string found = runOnTerminal(m_directory.path(), {"find", "needle", "big", "big"});
  EXPECT_TRUE(contains(found, "kiv find: big: "));
  EXPECT_EQ(screen(found), (std::vector<std::string>{"big:3145728", "big:3145728"}));

  const std::string order = runOnTerminal(m_directory.path(), {"order", name, "--axis", "x"});
  const std::vector<std::string> lines = screen(order);
  ASSERT_EQ(lines.size(), 200000u);
  EXPECT_EQ(lines.front(), "0");
  EXPECT_EQ(lines.back(), "199999");
  EXPECT_TRUE(contains(order, "kiv order: writing: "));
}

// Nothing when standard error is not a terminal, however long the work.
TEST_F(Progress, ShowsNothingOffATerminal) {
  file("big", std::string(3 << 20, 'a') + "needle");
  const Run run = kiv({"find", "needle", "big"}, "", {{"KIV_PROGRESS_DELAY", "0"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace KIV::Test
#endif
