#include "support/child_process.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace KIV::Test;

namespace {

// The time channel is read once, when the library loads, so every case runs the probe as a
// child process with the channel's variable set or not.
ChildResult probe(const std::vector<std::string>& scenarios, const ChildOptions& options) {
  return runChild(siblingProgram("kiv_timer_probe"), scenarios, options);
}

ChildResult probe(const std::vector<std::string>& scenarios, bool timeChannel = true) {
  ChildOptions options;
  if (timeChannel) options.environment = {{"ZEP_KIV_TIME", "0"}};
  return probe(scenarios, options);
}

// 25 blanks and the five letters of "solve" fill the 30 columns of the name.
const std::string solveNotRunning = std::string(25, ' ') + "solve !!!!!!!!!!!!!!!!!!\n";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

bool isDigits(const std::string& text) {
  // An empty text is refused explicitly, as all_of is true for an empty range. The unsigned char
  // parameter matters too: isdigit is undefined for negative values other than EOF.
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A report line with the stream's default settings: the name right-aligned in 30 columns, a
// blank, the processor seconds as a default-format double and "s".
struct Report {
  std::string name;
  double seconds = -1;
};

// Splits a report at the first blank after the name, so the name itself must hold none. On a
// malformed line it records a failure and returns an empty name with -1 seconds, and the caller
// goes on.
Report parse(const std::string& line) {
  const std::size_t nameBegin = line.find_first_not_of(' ');
  const std::size_t nameEnd = line.find(' ', nameBegin);
  // A short name must end at column 30: "solve" begins at 25 and ends at 30. A name of more than
  // 30 characters must begin at column 0, as the one of 40 does.
  const bool aligned =
      nameEnd == 30 || (nameBegin == 0 && nameEnd != std::string::npos && nameEnd > 30);
  if (!aligned || line.back() != 's') {  // nameEnd is found, so line is not empty
    ADD_FAILURE() << "not a report line: \"" << line << '"';
    return {};
  }
  Report report{line.substr(nameBegin, nameEnd - nameBegin)};
  // The 2 taken off stands for the blank before the number and the "s" after it: a line of 36
  // characters with nameEnd 30 leaves 4, such as "0.25".
  const std::string number = line.substr(nameEnd + 1, line.size() - nameEnd - 2);
  std::istringstream in(number);
  in >> report.seconds;
  // Written back with a default stream, the value must give the very same text.
  std::ostringstream out;
  out << report.seconds;
  EXPECT_EQ(out.str(), number) << line;
  return report;
}

}  // namespace

TEST(Timer, WritesNothingWhenTheTimeChannelIsOff) {
  const ChildResult r =
      probe({"unknown", "busy", "format", "restart", "long", "overlap", "running"}, false);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");
}

TEST(Timer, StopOfANameNotRunningWritesExclamationMarks) {
  const ChildResult r = probe({"unknown"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, solveNotRunning);
}

TEST(Timer, WritesToTheTimeChannelsOwnFileWhenConfigured) {
  TemporaryDirectory root;
  // The child works in a folder of its own, apart from the configuration file, so whatever turns
  // up there was written by the child.
  const std::filesystem::path work = root.path() / "work";
  std::filesystem::create_directory(work);
  writeFile(root.path() / "kiv.cfg", "time = 0\ntime_out = 2\n");
  ChildOptions options;
  options.environment = {{"ZEP_KIV_CONFIG", root.file("kiv.cfg")}};
  options.workingDirectory = utf8Path(work);

  const ChildResult r = probe({"unknown"}, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");
  const std::vector<std::filesystem::directory_entry> files(
      std::filesystem::directory_iterator(work), {});
  ASSERT_EQ(files.size(), 1u);
  const std::string name = utf8Path(files[0].path().filename());
  // The name is twelve digits and then a fixed ending. The digits differ between runs, so only
  // their number and kind are checked.
  EXPECT_EQ(name.size(), 12 + std::string("_kiv_time.txt").size()) << name;
  EXPECT_TRUE(isDigits(name.substr(0, 12))) << name;
  EXPECT_EQ(name.substr(12), "_kiv_time.txt");
  std::string text = readFile(files[0].path());
  // Dropping carriage returns lets one expected text serve for files with either kind of line
  // ending.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  EXPECT_EQ(text, solveNotRunning);
}

TEST(Timer, ReportsProcessorSecondsNotWallClock) {
  const ChildResult r = probe({"busy", "sleep"});
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> report = lines(r.output);
  ASSERT_EQ(report.size(), 2u) << r.output;
  EXPECT_EQ(report[0].substr(0, 31), std::string(25, ' ') + "solve ");
  const Report busy = parse(report[0]);
  // Only what load cannot break: at least the quarter second of processor time spun (less the
  // stopwatch's resolution), and for a sleep of 1.5 s far less than that, whatever the load.
  EXPECT_GE(busy.seconds, 0.249);
  EXPECT_LE(busy.seconds, 30);
  const Report sleep = parse(report[1]);
  EXPECT_GE(sleep.seconds, 0);
  EXPECT_LE(sleep.seconds, 1);
}

TEST(Timer, WritesWithTheStreamsFormatAndFill) {
  const ChildResult r = probe({"format"});
  EXPECT_EQ(r.exitCode, 0);
  // The fill pads the name; fixed notation with three decimals writes the number.
  const std::string prefix = std::string(25, '.') + "solve ";
  // This has to be an ASSERT: it proves the output is long enough for the substr calls below,
  // which would otherwise throw or wrap around.
  ASSERT_EQ(r.output.substr(0, prefix.size()), prefix);
  ASSERT_EQ(r.output.substr(r.output.size() - 2), "s\n");
  const std::string number = r.output.substr(prefix.size(), r.output.size() - prefix.size() - 2);
  const std::size_t point = number.find('.');
  // The point and three decimals make four characters: in "0.000" the point is at 1 and the size
  // is 5.
  EXPECT_TRUE(point != std::string::npos && point + 4 == number.size() &&
              isDigits(number.substr(0, point)) && isDigits(number.substr(point + 1)))
      << r.output;
}

TEST(Timer, ASecondStartRestartsWithoutAReport) {
  const ChildResult r = probe({"restart"});
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> report = lines(r.output);
  ASSERT_EQ(report.size(), 1u) << r.output;
  // The 1.1 s of processor time spun before the restart is not counted.
  EXPECT_LE(parse(report[0]).seconds, 1);
}

TEST(Timer, WritesALongNameWhole) {
  const ChildResult r = probe({"long"});
  EXPECT_EQ(r.exitCode, 0);
  const std::string name = "a_timer_name_of_exactly_forty_characters";
  ASSERT_EQ(name.size(), 40u);
  EXPECT_EQ(r.output.substr(0, 41), name + ' ');
  const std::vector<std::string> report = lines(r.output);
  ASSERT_EQ(report.size(), 1u) << r.output;
  EXPECT_EQ(parse(report[0]).name, name);
}

TEST(Timer, OverlappingTimersReportEachTheirOwnTime) {
  const ChildResult r = probe({"overlap"});
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> report = lines(r.output);
  ASSERT_EQ(report.size(), 2u) << r.output;
  const Report a = parse(report[0]);
  const Report b = parse(report[1]);
  EXPECT_EQ(a.name, "a");
  EXPECT_EQ(b.name, "b");
  // b spans a's spin and 0.2 s of processor time more, which no load takes away.
  EXPECT_GE(a.seconds, 0.099);
  EXPECT_GE(b.seconds, a.seconds + 0.19);
}

TEST(Timer, DropsTimersStillRunningAtExitWithoutReports) {
  const ChildResult r = probe({"running"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");
}
