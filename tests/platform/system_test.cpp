/*
 * Checks System's clock text, file queries, deletion, host name and naming conventions against the
 * C and C++ runtimes. gtest builds the SystemFiles fixture anew for each case, and SetUp writes
 * the file and the folder again, so a deletion in one case does not reach the next. The local-time
 * case changes TZ for the whole process while it runs, then puts it back.
 */
#include <kiv/system.h>

#include "support/child_process.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using KIV::System;
using namespace KIV::Test;

TEST(SystemCurrentTime, EmptyFormatGivesEmptyText) {
  EXPECT_EQ(System::currentTime(""), "");
}

TEST(SystemCurrentTime, FormatsLocalTime) {
  const std::string year = System::currentTime("%Y");
  ASSERT_EQ(year.size(), 4u);
  for (char c : year) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));

  const std::string stamp = System::currentTime("%y%m%d%H%M%S");
  // Six fields of two digits each make 12 characters. The first field is the year without its
  // century, so 2031 gives "31".
  ASSERT_EQ(stamp.size(), 12u);
  EXPECT_EQ(stamp.substr(0, 2), year.substr(2, 2));
}

namespace {

// Makes the C runtime read TZ again. localtime_r, for one, need not do so by itself and could go
// on using the old zone.
void reloadTimeZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

// A zone five and a half hours ahead of UTC without daylight saving, for one test; both runtimes
// read this form of TZ.
class ScopedTimeZone {
public:
  ScopedTimeZone() {
    const char* old = std::getenv("TZ");
    // Copied before TZ is set, because changing the environment may invalidate the pointer getenv
    // returned.
    if (old != nullptr) m_old = old;
    // The offset in TZ is what must be added to local time to reach UTC, so a negative one lies
    // ahead: 12:00 UTC reads 17:30 here.
    setEnvironmentVariable("TZ", "KIV-05:30");
    reloadTimeZone();
  }
  ~ScopedTimeZone() {
    if (m_old.empty())
      unsetEnvironmentVariable("TZ");
    else
      setEnvironmentVariable("TZ", m_old);
    reloadTimeZone();
  }

private:
  std::string m_old;
};

// Formats with gmtime, which ignores TZ. A caller that adds the zone's offset first gets the
// expected local clock without relying on localtime: 20:00 UTC plus 19800 seconds gives "01:30".
std::string utcClock(std::time_t t) {
  char text[16];
  std::strftime(text, sizeof text, "%H:%M", std::gmtime(&t));
  return text;
}

}  // namespace

// The stamps name the diagnostics' files, so they must follow the local clock, not UTC.
TEST(SystemCurrentTime, IsLocalTime) {
  ScopedTimeZone zone;
  const std::time_t ahead = 5 * 3600 + 30 * 60;
  const std::time_t before = std::time(nullptr);
  const std::string clock = System::currentTime("%H:%M");
  // The minute may turn between the readings, so the clock may match the time taken before the
  // call or the one after it.
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(clock == utcClock(before + ahead) || clock == utcClock(after + ahead))
      << clock << " at UTC " << utcClock(before);
}

TEST(SystemCurrentTime, ExpansionBeyondTheBufferGivesEmptyText) {
  EXPECT_EQ(System::currentTime(std::string(1023, 'x')), std::string(1023, 'x'));
  // The limit fits a buffer of 1024 bytes: 1023 characters and the terminating NUL fill it, and
  // one more leaves no room.
  EXPECT_EQ(System::currentTime(std::string(1024, 'x')), "");
}

class SystemFiles : public ::testing::Test {
protected:
  // Must stay the first member: the paths below are initialized from it, and members are built in
  // order of declaration.
  TemporaryDirectory dir;
  std::string regular = dir.file("regular.txt");
  std::string directory = dir.file("folder");
  std::string missing = dir.file("missing");
  void SetUp() override {
    // The paths are UTF-8 strings. u8path decodes them as such, where a plain path constructor on
    // Windows would use the active code page.
    writeFile(std::filesystem::u8path(regular), "content");
    std::filesystem::create_directory(std::filesystem::u8path(directory));
  }
};

TEST_F(SystemFiles, TellTheKindOfWhatIsThere) {
  struct Case {
    std::string path;
    bool exists, isDirectory, isRegular;
  } cases[] = {
      {regular, true, false, true},
      {directory, true, true, false},
      {missing, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(System::doesFileExist(c.path), c.exists) << c.path;
    EXPECT_EQ(System::isDirectory(c.path), c.isDirectory) << c.path;
    EXPECT_EQ(System::isRegularFile(c.path), c.isRegular) << c.path;
  }
}

// A trailing separator names a directory, as a configured output directory is often written; on
// Windows both separators count and the runtime's status call would reject the path without help.
TEST_F(SystemFiles, TrailingSeparatorsNameADirectoryOnly) {
#ifdef _WIN32
  const bool backslashSeparates = true;
#else
  // On POSIX a backslash is an ordinary character in a name, so the folder's path with one
  // appended names something that does not exist.
  const bool backslashSeparates = false;
#endif
  struct Case {
    std::string path;
    bool isDirectory;
  } cases[] = {
      {directory + "/", true},
      {directory + "//", true},
      {directory + "\\", backslashSeparates},
      {directory + "\\/\\", backslashSeparates},
      {regular + "/", false},
      {regular + "\\", false},
      {missing + "/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(System::isDirectory(c.path), c.isDirectory) << c.path;
    EXPECT_EQ(System::doesFileExist(c.path), c.isDirectory) << c.path;
    EXPECT_FALSE(System::isRegularFile(c.path)) << c.path;
  }
  // Dropping the separator before deleting would remove the regular file, so the next line checks
  // that it is still there.
  EXPECT_FALSE(System::deleteFile(regular + "/"));
  EXPECT_TRUE(System::isRegularFile(regular));
}

// A root keeps its separator: "C:\" is the drive's root, "C:" the drive's working directory.
TEST(SystemRoots, AreDirectoriesWithTheirSeparators) {
  std::vector<std::string> roots{"/", "//", "/."};
#ifdef _WIN32
  // root_name gives the drive without a separator, such as "C:", so each form below adds its own.
  const std::string drive = utf8Path(std::filesystem::current_path().root_name());
  roots.insert(roots.end(), {"\\", drive + "\\", drive + "/", drive + "\\\\", drive + "\\."});
#endif
  for (const std::string& root : roots) EXPECT_TRUE(System::isDirectory(root)) << root;
}

TEST_F(SystemFiles, OnlyBytesBeforeTheFirstNulCount) {
  // The length 8 covers the NUL and the seven letters. Without it the string would end at the NUL,
  // and the plain path would be tested.
  EXPECT_TRUE(System::isRegularFile(regular + std::string("\0garbage", 8)));
}

TEST_F(SystemFiles, DeleteRemovesRegularFilesOnly) {
  // The folder is empty, so a removal that also accepts empty directories would succeed and fail
  // this check.
  EXPECT_FALSE(System::deleteFile(directory));
  EXPECT_TRUE(System::isDirectory(directory));
  EXPECT_FALSE(System::deleteFile(missing));
  EXPECT_TRUE(System::deleteFile(regular));
  EXPECT_FALSE(System::doesFileExist(regular));
}

// "Grüße-ж-中.txt" in UTF-8: found, and removed, through the same UTF-16 name on Windows.
TEST_F(SystemFiles, NonAsciiUtf8NamesAreFoundAndDeleted) {
  // The literal is split because "e" is a hexadecimal digit and would otherwise become part of the
  // escape \x9F.
  const std::string name = dir.file(
      "Gr\xC3\xBC\xC3\x9F"
      "e-\xD0\xB6-\xE4\xB8\xAD.txt");
  writeFile(std::filesystem::u8path(name), "x");
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::u8path(name)));
  EXPECT_TRUE(System::doesFileExist(name));
  EXPECT_TRUE(System::isRegularFile(name));
  EXPECT_TRUE(System::deleteFile(name));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(name)));
}

TEST(SystemHostname, IsTheNameOrNotKnown) {
  const std::string name = System::getHostname();
  EXPECT_FALSE(name.empty());
#ifndef _WIN32
  // Without Winsock started by the host process, Windows answers "Not known"; POSIX always knows.
  EXPECT_NE(name, "Not known");
#endif
}

TEST(SystemConventions, AnswerThePlatformsOwn) {
#ifdef _WIN32
  EXPECT_EQ(System::fileSeparator(), "\\");
  EXPECT_EQ(System::dynamicLibraryExtension(), ".dll");
#else
  EXPECT_EQ(System::fileSeparator(), "/");
  EXPECT_EQ(System::dynamicLibraryExtension(), ".so");
#endif
}

TEST(SystemFortranSymbol, UpperCasesAToZOnly) {
  EXPECT_EQ(System::fortranSymbol(""), "");
  EXPECT_EQ(System::fortranSymbol("Abc_9"), "ABC_9");
  EXPECT_EQ(System::fortranSymbol("dgemm"), "DGEMM");
  EXPECT_EQ(System::fortranSymbol("my_sub"), "MY_SUB");
  // The two UTF-8 bytes of é must pass unchanged while the z after them is raised, whatever the
  // locale says about bytes above 0x7F.
  EXPECT_EQ(System::fortranSymbol("\xC3\xA9z"), "\xC3\xA9Z");
}
