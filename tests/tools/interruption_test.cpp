// What `kiv convert -o` leaves when the disk fills or a signal ends it: every target whole, and
// nothing beside it. Both run on a small file system of the test's own (a tmpfs mounted inside
// its temporary folder), skipped where mounting is not allowed.
#include "tools/kiv_tool.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace KIV::Test {
namespace {

// A write-protected file is refused as the shell's > refuses it, unless --force is given.
TEST_F(KivTool, AWriteProtectedTargetIsRefusedUnlessForced) {
  file("in", "caf\xe9");
  const std::filesystem::path target = m_directory.path() / "target";
  writeFile(target, "earlier");
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                        std::filesystem::perms::others_read;
  std::filesystem::permissions(target, readOnly);
  const std::vector<std::string> convert{"convert", "-f", "latin1", "-t",
                                         "utf8",    "in", "-o",     "target"};
  const Run refused = kiv(convert);
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(contains(refused.err, "kiv convert: target: Permission denied"));
  EXPECT_EQ(read("target"), "earlier");

  std::vector<std::string> forced = convert;
  forced.push_back("--force");
  const Run run = kiv(forced);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read("target"), "caf\xc3\xa9");
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
}

#ifndef _WIN32
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SmallDisk : public KivTool {
protected:
  void SetUp() override {
    m_disk = m_directory.path() / "disk";
    std::filesystem::create_directory(m_disk);
    if (::mount("tmpfs", m_disk.c_str(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here";
    m_mounted = true;
  }
  void TearDown() override {
    if (m_mounted) ::umount2(m_disk.c_str(), MNT_DETACH);
  }

  std::filesystem::path m_disk;
  bool m_mounted = false;
};

// Too large for the disk: a replaced file and a file written in place (it has a second name)
// keep their content, and nothing is left beside them. What fits is written through both names.
TEST_F(SmallDisk, AFullDiskLeavesEveryTargetAsItWas) {
  file("big", std::string(std::size_t{2} << 20, '\xe9'));
  file("small", std::string(std::size_t{100} << 10, '\xe9'));
  writeFile(m_disk / "plain", "earlier");
  writeFile(m_disk / "linked", "earlier");
  std::filesystem::create_hard_link(m_disk / "linked", m_disk / "other");
  const std::vector<std::string> before = namesIn(m_disk);
  for (const std::string target : {"disk/plain", "disk/linked"}) {
    SCOPED_TRACE(target);
    const Run run = kiv({"convert", "-f", "latin1", "-t", "utf8", "big", "-o", target});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.err, "kiv convert: write error: " + target + ": No space left"));
    EXPECT_EQ(readFile(m_disk / "plain"), "earlier");
    EXPECT_EQ(readFile(m_disk / "linked"), "earlier");
    EXPECT_EQ(readFile(m_disk / "other"), "earlier");
    EXPECT_EQ(namesIn(m_disk), before);
  }
  const Run fits = kiv({"convert", "-f", "latin1", "-t", "utf8", "small", "-o", "disk/linked"});
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(readFile(m_disk / "other").size(), std::size_t{200} << 10);
}

// Starts kiv with the arguments, its standard input the file input; the child's process id.
pid_t startKiv(const std::vector<std::string>& arguments, const std::string& input) {
  std::vector<std::string> command = programCommand(siblingProgram("kiv"));
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  pid_t child = -1;
  EXPECT_EQ(::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// The tool is stopped while it waits for the rest of its input, its output begun: whichever
// signal ends it, the target keeps its content and no temporary file stays beside it.
TEST_F(SmallDisk, AnInterruptedConversionLeavesNothingBehind) {
  writeFile(m_disk / "target", "earlier");
  const std::vector<std::string> before = namesIn(m_disk);
  const std::filesystem::path fifo = m_directory.path() / "fifo";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    const HeldFifo input(fifo, std::string(std::size_t{256} << 10, '\xe9'));
    const pid_t child =
        startKiv({"convert", "-f", "latin1", "-t", "utf8", "-", "-o", utf8Path(m_disk / "target")},
                 utf8Path(fifo));
    // The input's bytes are written once the tool reads them; then it waits for more.
    std::error_code error;
    while (std::filesystem::exists(fifo, error) && ::waitpid(child, nullptr, WNOHANG) == 0 &&
           !input.delivered())
      ::usleep(10000);
    ::usleep(100000);
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readFile(m_disk / "target"), "earlier");
    EXPECT_EQ(namesIn(m_disk), before);
    std::filesystem::remove(fifo);
  }
}
#endif

}  // namespace
}  // namespace KIV::Test
