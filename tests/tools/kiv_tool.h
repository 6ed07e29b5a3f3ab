#ifndef KIV_TESTS_TOOLS_KIV_TOOL_H
#define KIV_TESTS_TOOLS_KIV_TOOL_H

#include "support/child_process.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace KIV::Test {

// Runs the built kiv tool as a user would, in a fresh directory of its own.
class KivTool : public ::testing::Test {
protected:
  struct Run {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;
  };

  // Runs kiv with the arguments, the text as its standard input, in the test's directory.
  Run kiv(const std::vector<std::string>& arguments, const std::string& input = "",
          const std::vector<std::pair<std::string, std::string>>& environment = {});
  // The same with standard output going to the file standardOutput, or closed for "-".
  Run kivWritingTo(const std::string& standardOutput, const std::vector<std::string>& arguments,
                   const std::string& input = "");

  // Writes a file in the test's directory and returns its path.
  std::string file(const std::string& name, const std::string& bytes);
  std::string read(const std::string& name) const {
    return readFile(m_directory.path() / std::filesystem::u8path(name));
  }
  bool exists(const std::string& name) const;

  TemporaryDirectory m_directory;

private:
  Run start(std::vector<std::string> redirection, const std::vector<std::string>& arguments,
            const std::string& input,
            const std::vector<std::pair<std::string, std::string>>& environment);
};

#ifndef _WIN32
// A FIFO whose writer sends the bytes and then keeps it open until the object goes: a reader
// that waits for the end of its input waits until then.
class HeldFifo {
public:
  HeldFifo(const std::filesystem::path& path, std::string bytes);
  ~HeldFifo();
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;

  // Whether every byte has gone into the FIFO (the reader has taken all but a pipe's buffer).
  bool delivered() const { return m_delivered; }

private:
  std::filesystem::path m_path;
  std::atomic<bool> m_delivered{false};
  std::promise<void> m_release;
  std::thread m_writer;
};
#endif

// EXPECT_TRUE(contains(text, part)) shows both texts when part is missing.
::testing::AssertionResult contains(const std::string& text, const std::string& part);

}  // namespace KIV::Test

#endif
