// Where `kiv convert -o` and standard output put their bytes: a target is written into, never
// replaced by something else, and no failed write passes for success.
#include "tools/kiv_tool.h"

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <future>
#endif

namespace KIV::Test {
namespace {

using Output = KivTool;

const std::vector<std::string> kConvert{"convert", "--from", "latin1", "--to", "utf8", "in", "-o"};

std::vector<std::string> convertTo(const std::string& target) {
  std::vector<std::string> arguments = kConvert;
  arguments.push_back(target);
  return arguments;
}

TEST_F(Output, AFailedConversionLeavesTheTargetAsItWasAndNothingBehind) {
  file("target", "earlier");
  file("bad", "ok\xff");
  const Run run = kiv({"convert", "--from", "utf8", "--to", "latin1", "bad", "-o", "target"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "invalid UTF-8 sequence at byte offset 2"));
  EXPECT_EQ(read("target"), "earlier");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_directory.path()))
    names.push_back(entry.path().filename().u8string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".stderr", ".stdin", "bad", "target"}));
}

TEST_F(Output, ADirectoryIsRefusedBeforeAnyWork) {
  file("in", "caf\xe9");
  std::filesystem::create_directory(m_directory.path() / "folder");
  const Run run = kiv(convertTo("folder"));
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "kiv convert: folder: is a directory"));
}

#ifndef _WIN32
TEST_F(Output, ASymbolicLinkStaysALinkAndItsTargetGetsTheText) {
  file("in", "caf\xe9");
  file("target", "earlier");
  std::filesystem::create_symlink("target", m_directory.path() / "link");
  const Run run = kiv(convertTo("link"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(m_directory.path() / "link"));
  EXPECT_EQ(read("target"), "caf\xc3\xa9");

  // A link to a file not there yet creates it.
  std::filesystem::create_symlink("later", m_directory.path() / "dangling");
  EXPECT_EQ(kiv(convertTo("dangling")).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(m_directory.path() / "dangling"));
  EXPECT_EQ(read("later"), "caf\xc3\xa9");

  file("bad", "ok\xff");
  EXPECT_EQ(kiv({"convert", "--from", "utf8", "--to", "latin1", "bad", "-o", "link"}).status, 2);
  EXPECT_TRUE(std::filesystem::is_symlink(m_directory.path() / "link"));
  EXPECT_EQ(read("target"), "caf\xc3\xa9");
}

struct stat statusOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0);
  return status;
}

// A replaced file keeps its permission bits and its owner.
TEST_F(Output, AReplacedFileKeepsItsModeAndOwner) {
  file("in", "caf\xe9");
  file("target", "earlier");
  const std::filesystem::path target = m_directory.path() / "target";
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  // As root, give the file to another user: the replacement must carry that over.
  if (root) {
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  }
  const struct stat before = statusOf(target);
  const Run run = kiv(convertTo("target"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read("target"), "caf\xc3\xa9");
  const struct stat after = statusOf(target);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// A file with a second hard link cannot be replaced without splitting the two names: both see
// the new text.
TEST_F(Output, AFileWithTwoNamesIsWrittenInPlace) {
  file("in", "caf\xe9");
  file("target", "earlier");
  std::filesystem::create_hard_link(m_directory.path() / "target", m_directory.path() / "other");
  const ino_t inode = statusOf(m_directory.path() / "target").st_ino;
  EXPECT_EQ(kiv(convertTo("target")).status, 0);
  EXPECT_EQ(read("other"), "caf\xc3\xa9");
  EXPECT_EQ(statusOf(m_directory.path() / "target").st_ino, inode);

  file("bad", "\xff");
  EXPECT_EQ(kiv({"convert", "--from", "utf8", "--to", "latin1", "bad", "-o", "target"}).status, 2);
  EXPECT_EQ(read("other"), "caf\xc3\xa9");
}

// A FIFO stands for every target that is not a regular file: its reader gets the text, and
// nothing at all when the input is invalid; the FIFO stays a FIFO. The inputs are larger than
// what the tool holds in memory before it stages the text in a temporary file.
TEST_F(Output, AFifoGetsTheTextOnlyWhenAllOfItConverted) {
  const std::filesystem::path fifo = m_directory.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string latin1;
  std::string utf8;
  for (int i = 0; i < 3 << 20; ++i) {
    latin1 += "caf\xe9";
    utf8 += "caf\xc3\xa9";
  }
  file("good", latin1);
  file("bad", utf8 + "\xff");
  const auto reader = [&] {
    return std::async(std::launch::async, [&] { return readFile(fifo); });
  };

  auto received = reader();
  const Run good = kiv({"convert", "--from", "latin1", "--to", "utf8", "good", "-o", "fifo"});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_TRUE(received.get() == utf8);

  received = reader();
  const Run bad = kiv({"convert", "--from", "utf8", "--to", "latin1", "bad", "-o", "fifo"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(contains(bad.err, "at byte offset " + std::to_string(utf8.size())));
  // The tool never opened the FIFO: open and close it once to release the waiting reader.
  ::close(::open(fifo.c_str(), O_WRONLY));
  EXPECT_EQ(received.get(), "");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A device node made for the test in its own folder (never a system one): written in place, so
// the full device's error is reported and the node stays a device.
TEST_F(Output, ADeviceIsWrittenInPlaceAndItsErrorReported) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  const std::filesystem::path node = m_directory.path() / "full";
  ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 7)), 0);
  file("in", "caf\xe9");
  const Run run = kiv(convertTo("full"));
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "kiv convert: write error: full: No space left on device"));
  EXPECT_TRUE(S_ISCHR(statusOf(node).st_mode));
}

// Where the folder cannot take a new file, the file is written in place. (Root may write
// anywhere, so this needs another user.)
TEST_F(Output, AFileInAFolderThatCannotBeWrittenIsWrittenInPlace) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root writes into any folder";
  }
  const std::filesystem::path folder = m_directory.path() / "locked";
  std::filesystem::create_directory(folder);
  writeFile(folder / "target", "earlier");
  file("in", "caf\xe9");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const Run run = kiv(convertTo("locked/target"));
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(folder / "target"), "caf\xc3\xa9");
}
#endif

// Every command checks its writes and the final flush of standard output; a command whose
// output would fit in the stdio buffer fails as loudly as one that does not.
TEST_F(Output, WriteErrorsOfStandardOutputEndWithStatusTwo) {
  file("a.xyz", "0 0 0\n1 1 1\n");
  file("in", "caf\xe9");
  file("kiv.cfg", "debug = 0\n");
  const std::vector<std::vector<std::string>> commands{
      {"identify", "a.xyz", "a.xyz"},
      {"identify", "a.xyz", "a.xyz", "--summary"},
      {"match", "a.xyz", "a.xyz", "--tolerance", "0.1"},
      {"order", "a.xyz", "--axis", "x"},
      {"transform", "--scale", "2", "a.xyz"},
      {"transform", "--print"},
      {"find", "1", "a.xyz"},
      {"convert", "--from", "latin1", "--to", "utf8", "in"},
      {"config", "check", "kiv.cfg"},
      {"config", "show"},
      {"demo"},
      {"--help"},
      {"--version"},
      {"identify", "--version"},
  };
  std::vector<std::string> outputs{"-"};
#ifndef _WIN32
  outputs.push_back("/dev/full");
#endif
  for (const std::string& output : outputs) {
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(output + ": kiv " + command[0] + " " + (command.size() > 1 ? command[1] : ""));
      const Run run = kivWritingTo(output, command);
      EXPECT_EQ(run.status, 2);
      // Messages begin with the name of the command that ran, "kiv" before one runs.
      const std::string prefix =
          command[0] == "config" ? "kiv config " + command[1]
          : command.front().rfind("--", 0) == 0 || command.back() == "--version"
              ? std::string("kiv")
              : "kiv " + command[0];
      EXPECT_TRUE(contains(run.err, prefix + ": write error: "));
    }
  }
}

}  // namespace
}  // namespace KIV::Test
