// The channel files' line buffer, which recovers after the file refused text, and the reports of
// the library that are written in one piece.
#include "diagnostics/channel_file.h"
#include "diagnostics/report.h"

#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using KIV::detail::ChannelFile;
using KIV::detail::LineBuffer;
using KIV::detail::Report;

// A file that takes only as many bytes as it has room for, like a disk that fills up and frees.
class FlakySink : public std::stringbuf {
public:
  void room(std::streamsize bytes) { m_room = bytes; }

protected:
  std::streamsize xsputn(const char* bytes, std::streamsize size) override {
    const std::streamsize taken = std::min(size, m_room);
    m_room -= taken;
    return std::stringbuf::xsputn(bytes, taken);
  }

private:
  std::streamsize m_room = 1 << 30;
};

TEST(LineBuffer, TextReachesTheSinkWhenTheWriterFlushes) {
  FlakySink sink;
  LineBuffer lines(&sink);
  std::ostream out(&lines);
  out << "one\ntwo\n";
  EXPECT_EQ(sink.str(), "");
  out << "three" << std::endl;
  EXPECT_EQ(sink.str(), "one\ntwo\nthree\n");
  out << std::string(10000, 'x') << '\n';
  EXPECT_LT(sink.str().size(), 14u + 10001u);
  out.flush();
  EXPECT_EQ(sink.str().size(), 14u + 10001u);
  EXPECT_EQ(lines.lostLines(), 0u);
}

TEST(LineBuffer, AfterTheSinkRefusedTextTheNextLineIsWrittenWithANoteOfTheLoss) {
  FlakySink sink;
  LineBuffer lines(&sink);
  std::ostream out(&lines);
  out << "kept" << std::endl;
  // The file takes three bytes of the next two lines: both are lost, the one begun too.
  sink.room(3);
  out << "first\nsecond" << std::flush;
  EXPECT_EQ(lines.lostLines(), 2u);
  // The rest of a lost line is dropped too, and so is a whole line while nothing fits.
  out << " continued\n" << std::flush;
  sink.room(0);
  out << "third" << std::endl;
  EXPECT_EQ(lines.lostLines(), 3u);
  EXPECT_TRUE(out.good());

  sink.room(1 << 30);
  out << "fourth" << std::endl;
  EXPECT_EQ(sink.str(),
            "kept\nfir\n[kiv] 3 lines lost here: writing to this file failed\nfourth\n");
  out << "fifth" << std::endl;
  EXPECT_EQ(lines.lostLines(), 3u);
  EXPECT_TRUE(out.good());
}

TEST(LineBuffer, ANoteThatDoesNotFitIsTriedAgainWithTheLinesItMissed) {
  FlakySink sink;
  LineBuffer lines(&sink);
  std::ostream out(&lines);
  sink.room(0);
  out << "a\nb\n" << std::flush;
  sink.room(10);
  out << "c" << std::endl;
  sink.room(1 << 30);
  out << "d" << std::endl;
  EXPECT_EQ(lines.lostLines(), 3u);
  EXPECT_EQ(sink.str(), "[kiv] 2 li\n[kiv] 3 lines lost here: writing to this file failed\nd\n");
}

TEST(ChannelFile, AFileThatCannotBeCreatedGivesAFailedStream) {
  KIV::Test::TemporaryDirectory directory;
  ChannelFile file(directory.path() / "missing" / "channel.txt");
  EXPECT_TRUE(file.bad());
  file << "dropped" << std::endl;
  EXPECT_EQ(file.lostLines(), 0u);

  ChannelFile created(directory.path() / "channel.txt");
  created << "line" << std::endl;
  EXPECT_TRUE(created.good());
  EXPECT_EQ(KIV::Test::readFile(directory.path() / "channel.txt").find("line"), 0u);
}

TEST(Report, IsWrittenWholeWhenItEndsAndOnlyWhenOn) {
  std::ostringstream target;
  target.precision(3);
  {
    const Report off(nullptr);
    EXPECT_FALSE(off);
  }
  {
    const Report report(&target);
    ASSERT_TRUE(report);
    report.out() << "pi " << 3.14159 << '\n';
    EXPECT_EQ(target.str(), "");
  }
  EXPECT_EQ(target.str(), "pi 3.14\n");
}

TEST(Report, AReportBegunInsideAnotherForTheSameStreamGoesInPlace) {
  std::ostringstream target;
  std::ostringstream elsewhere;
  {
    const Report outer(&target);
    outer.out() << "outer begins\n";
    {
      const Report inner(&target);
      inner.out() << "inner\n";
      const Report other(&elsewhere);
      other.out() << "other\n";
    }
    EXPECT_EQ(elsewhere.str(), "other\n");
    outer.out() << "outer ends\n";
    EXPECT_EQ(target.str(), "");
  }
  EXPECT_EQ(target.str(), "outer begins\ninner\nouter ends\n");
  const Report later(&target);
  later.out() << "later\n";
}

TEST(Report, ReportsOnManyThreadsNeverSplice) {
  KIV::Test::TemporaryDirectory directory;
  const auto path = directory.path() / "reports.txt";
  constexpr int kThreads = 8;
  constexpr int kReports = 200;
  {
    ChannelFile file(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&file, t] {
        for (int r = 0; r < kReports; ++r) {
          const Report report(&file);
          for (int line = 0; line < 5; ++line) report.out() << t << ' ' << line << std::endl;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  // Text mode: Windows ends the lines with a carriage return and a line feed.
  std::string bytes = KIV::Test::readFile(path);
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  std::istringstream text(bytes);
  int reports = 0;
  for (std::string line; std::getline(text, line);) {
    const std::string owner = line.substr(0, line.find(' '));
    for (int next = 1; next < 5; ++next) {
      ASSERT_TRUE(std::getline(text, line));
      ASSERT_EQ(line, owner + ' ' + std::to_string(next));
    }
    ++reports;
  }
  EXPECT_EQ(reports, kThreads * kReports);
}

}  // namespace
