#include "tools/kiv_tool.h"

#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace KIV::Test {

namespace {

// Standard error is written in text mode; read it back as standard output is.
std::string withoutCarriageReturns(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  }
  return result;
}

}  // namespace

KivTool::Run KivTool::kiv(const std::vector<std::string>& arguments, const std::string& input,
                          const std::vector<std::pair<std::string, std::string>>& environment) {
  return start({}, arguments, input, environment);
}

KivTool::Run KivTool::kivWritingTo(const std::string& standardOutput,
                                   const std::vector<std::string>& arguments,
                                   const std::string& input) {
  return start({"--stdout", standardOutput}, arguments, input, {});
}

KivTool::Run KivTool::start(std::vector<std::string> redirected,
                            const std::vector<std::string>& arguments, const std::string& input,
                            const std::vector<std::pair<std::string, std::string>>& environment) {
  const std::string in = file(".stdin", input);
  const std::string err = m_directory.file(".stderr");
  redirected.insert(redirected.end(), {in, err});
  const std::vector<std::string> command = programCommand(siblingProgram("kiv"));
  redirected.insert(redirected.end(), command.begin(), command.end());
  redirected.insert(redirected.end(), arguments.begin(), arguments.end());
  ChildOptions options;
  options.environment = environment;
  options.workingDirectory = utf8Path(m_directory.path());
  const ChildResult child = runChild(siblingProgram("kiv_redirect"), redirected, options);
  EXPECT_FALSE(child.timedOut);
  return {child.output, withoutCarriageReturns(read(".stderr")), child.exitCode};
}

std::string KivTool::file(const std::string& name, const std::string& bytes) {
  writeFile(m_directory.path() / std::filesystem::u8path(name), bytes);
  return m_directory.file(name);
}

bool KivTool::exists(const std::string& name) const {
  return std::filesystem::exists(m_directory.path() / std::filesystem::u8path(name));
}

#ifndef _WIN32
HeldFifo::HeldFifo(const std::filesystem::path& path, std::string bytes) : m_path(path) {
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  m_writer = std::thread([this, bytes = std::move(bytes), released = m_release.get_future()] {
    // A reader that ends early makes a write fail with EPIPE, not end the test by the signal.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int descriptor = ::open(m_path.c_str(), O_WRONLY);
    for (std::size_t done = 0; descriptor >= 0 && done < bytes.size();) {
      const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    m_delivered = true;
    released.wait();
    ::close(descriptor);
  });
}

HeldFifo::~HeldFifo() {
  m_release.set_value();
  // A writer still waiting for a reader (the tool never opened the FIFO) is let through by one
  // that comes and goes at once: its writes then fail instead of filling a pipe nobody reads.
  const int reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
  if (reader >= 0) ::close(reader);
  m_writer.join();
}
#endif

::testing::AssertionResult contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << text << "' does not contain '" << part << "'";
}

}  // namespace KIV::Test
