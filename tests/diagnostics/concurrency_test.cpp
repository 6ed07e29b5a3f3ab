// The diagnostics on many threads at once, in a probe process (settings are read at load):
// queries, setters and call sites while the configuration file is replaced, point-set reports,
// and first uses of a channel file. Built with ThreadSanitizer (preset linux-tsan), the probe
// also ends with a failure at any data race.
#include "diagnostics/scenario.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace KIV::Test;

namespace {

const std::string kFirstVersion =
    "dynamic_configuration = 1\ndebug_out = 2\ntest_out = 2\n[Solver]\ndebug = 1\n"
    "[Algorithms]\ndebug = 1\n";

// The debug file of one report made alone.
std::string reportAlone(const char* kind, const std::string& config = kFirstVersion) {
  Scenario s("kiv_concurrency_probe");
  s.config(config);
  const ChildResult r = s.run({kind}, std::chrono::milliseconds(60000));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return s.text("<stamp>_kiv_debug.txt");
}

TEST(Concurrency, EveryAnswerIsOneThatAVersionOfTheFileGivesAndReportsNeverSplice) {
  const std::string identify = reportAlone("identifyOnce");
  const std::string order = reportAlone("orderOnce");
  ASSERT_FALSE(identify.empty());
  ASSERT_FALSE(order.empty());

  Scenario s("kiv_concurrency_probe");
  s.config(kFirstVersion);
  const ChildResult r =
      s.run({"stress", s.configPath(), "2000"}, std::chrono::milliseconds(240000));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "ok\n");
  EXPECT_EQ(s.files(), (std::vector<std::string>{"<stamp>_kiv_debug.txt", "<stamp>_kiv_test.txt"}));

  // The debug file holds the reports of four threads, each whole: 40 of each kind a thread.
  const std::string text = s.text("<stamp>_kiv_debug.txt");
  int identifyReports = 0;
  int orderReports = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, identify.size(), identify) == 0) {
      at += identify.size();
      ++identifyReports;
    } else if (text.compare(at, order.size(), order) == 0) {
      at += order.size();
      ++orderReports;
    } else {
      FAIL() << "a report spliced at byte " << at << ":\n" << text.substr(at, 400);
    }
  }
  EXPECT_EQ(identifyReports, 160);
  EXPECT_EQ(orderReports, 160);
}

// Reads the debug file of a "lines" run: every line must be one that a role writes, each
// thread's lines in its own order, and each report whole.
class LineCount {
public:
  LineCount(std::string identify, std::string order)
      : m_identify(std::move(identify)), m_order(std::move(order)) {}

  void read(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
      if (!m_identify.empty() && text.compare(at, m_identify.size(), m_identify) == 0) {
        at += m_identify.size();
        ++m_seen["identify"];
        continue;
      }
      if (!m_order.empty() && text.compare(at, m_order.size(), m_order) == 0) {
        at += m_order.size();
        ++m_seen["order"];
        continue;
      }
      const std::size_t end = text.find('\n', at);
      if (end == std::string::npos) {
        m_broken.push_back(text.substr(at));
        break;
      }
      line(text.substr(at, end - at));
      at = end + 1;
    }
  }

  // Every line that a role of ROLES writes in ROUNDS rounds, each once, and nothing else.
  void expect(const std::string& roles, int rounds) const {
    EXPECT_EQ(m_broken, std::vector<std::string>());
    std::map<std::string, int> expected;
    for (std::size_t t = 0; t < roles.size(); ++t) {
      const std::string thread = std::to_string(t);
      const char role = roles[t];
      if (role == 'r') {
        expected["identify"] += rounds;
        expected["order"] += rounds;
      } else if (role == 't') {
        expected["t" + thread] = rounds;
        expected["in " + thread] = rounds;
        expected["[ "] += rounds;
        expected["]"] += rounds;
      } else {
        expected[(role == 'w' ? "write " : role == 'c' ? "chain " : "m") + thread] = rounds;
      }
    }
    EXPECT_EQ(m_seen, expected);
  }

private:
  // A line of a thread's numbered kind counts when it carries the round that comes next.
  void numbered(const std::string& kind, const std::string& round, const std::string& line) {
    int& next = m_seen[kind];
    if (round == std::to_string(next)) {
      ++next;
    } else {
      m_broken.push_back(line);
    }
  }

  void line(const std::string& line) {
    std::istringstream words(line);
    std::string first;
    std::string second;
    std::string third;
    words >> first >> second >> third;
    if ((first == "write" || first == "chain" || line.rfind("  in ", 0) == 0) && words.eof()) {
      numbered(first + ' ' + second, third, line);
    } else if (first.size() > 1 && first[0] == 't' && second == "line:" && words.eof()) {
      numbered(first.substr(0, first.size() - 1), third, line);
    } else if (line == "[ " || line == "]") {
      ++m_seen[line];
    } else if (line.size() > 30 && first[0] == 'm' && line.back() == 's' && third.empty() &&
               line.find(first + ' ') == 30 - first.size()) {
      ++m_seen[first];
    } else {
      m_broken.push_back(line);
    }
  }

  const std::string m_identify;
  const std::string m_order;
  std::map<std::string, int> m_seen;
  std::vector<std::string> m_broken;
};

const std::string kLinesConfig = "debug_out = 2\n[Algorithms]\ndebug = 1\n";

// The text without the prefix of each line, which must read "time thread debug[ scope]: " with
// the scope that the line's writer stands for: a timer's name, the trace object's around an
// out() line, the report's; none for lines of the program's own.
std::string withoutPrefixes(const std::string& text) {
  static const std::regex prefix(
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}Z \\d+ debug( [^ :]+(::[^ :]+)*)?: ");
  std::istringstream lines(text);
  std::string stripped;
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (!std::regex_search(line, found, prefix, std::regex_constants::match_continuous)) {
      ADD_FAILURE() << "no prefix: " << line;
      continue;
    }
    const std::string scope = found[1].length() > 0 ? found[1].str().substr(1) : "";
    const std::string rest = found.suffix();
    std::string expected;
    if (rest.rfind("  in ", 0) == 0) expected = "t" + rest.substr(5, rest.find(' ', 5) - 5);
    if (rest.size() > 30 && rest[0] == ' ' && rest.back() == 's') {
      expected = rest.substr(rest.find_first_not_of(' '));
      expected.erase(expected.find(' '));
    }
    if (rest.rfind("write ", 0) == 0 || rest.rfind("chain ", 0) == 0) expected = "";
    if (scope.rfind("Algorithms::", 0) != 0 || !expected.empty()) {
      EXPECT_EQ(scope, expected) << line;
    }
    stripped += rest + '\n';
  }
  return stripped;
}

struct LinesCase {
  const char* what;
  std::string roles;
};

// The ways a program writes to a channel from many threads, each within the documented rules,
// with the library's reports, timers and traces on other threads, and the streams of all four
// channels in one file. The ThreadSanitizer build runs this too.
TEST(Concurrency, ManyThreadsWriteEveryLineWholeOnceAndInTheirOwnOrder) {
  const std::string identify = reportAlone("identifyOnce", kLinesConfig);
  const std::string order = reportAlone("orderOnce", kLinesConfig);
  const LinesCase cases[] = {
      {"one write a line on every thread", "wwwwwwwwwwwwwwww"},
      {"a << chain beside reports", "crrrrrrr"},
      {"timers beside reports", "mrrrrrrr"},
      {"traces beside reports", "trrrrrrr"},
      {"all of them", "wcmtrwcmtrwcmtrw"},
  };
  constexpr int kRounds = 1000;
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s("kiv_concurrency_probe");
    s.config(kLinesConfig).env("ZEP_KIV_TIME", "0").env("ZEP_KIV_TRACE", "0");
    const ChildResult r =
        s.run({"lines", c.roles, std::to_string(kRounds)}, std::chrono::milliseconds(240000));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    LineCount count(identify, order);
    count.read(s.text("<stamp>_kiv_debug.txt"));
    count.expect(c.roles, kRounds);
  }
}

// With prefixes on, every line carries one, with its writer's scope, and the lines beneath are
// those of the run without.
TEST(Concurrency, ManyThreadsWriteEveryLineWithItsPrefix) {
  const std::string identify = reportAlone("identifyOnce", kLinesConfig);
  const std::string order = reportAlone("orderOnce", kLinesConfig);
  const std::pair<std::string, std::string> ways[] = {
      {"debug_prefix = 1\n" + kLinesConfig, ""},
      {kLinesConfig, "ZEP_KIV_PREFIX"},
  };
  constexpr int kRounds = 300;
  const std::string roles = "wcmtrwcmtrwcmtrw";
  for (const auto& [config, variable] : ways) {
    SCOPED_TRACE(variable.empty() ? "configuration key" : "environment variable");
    Scenario s("kiv_concurrency_probe");
    s.config(config).env("ZEP_KIV_TIME", "0").env("ZEP_KIV_TRACE", "0");
    if (!variable.empty()) s.env(variable, "1");
    const ChildResult r =
        s.run({"lines", roles, std::to_string(kRounds)}, std::chrono::milliseconds(240000));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    LineCount count(identify, order);
    count.read(withoutPrefixes(s.text("<stamp>_kiv_debug.txt")));
    count.expect(roles, kRounds);
  }
}

// With each line flushed, a process that is killed right after its threads wrote (no unload,
// nothing flushed on the way out) has every completed line in its file.
TEST(Concurrency, ManyThreadsFlushingEachLineLoseNothingWhenTheProcessIsKilled) {
  const std::pair<std::string, std::string> ways[] = {
      {"debug_flush = 1\n" + kLinesConfig, ""},
      {kLinesConfig, "ZEP_KIV_FLUSH"},
  };
  constexpr int kRounds = 1000;
  const std::string roles = "wwwwwwww";
  for (const auto& [config, variable] : ways) {
    SCOPED_TRACE(variable.empty() ? "configuration key" : "environment variable");
    Scenario s("kiv_concurrency_probe");
    s.config(config);
    if (!variable.empty()) s.env(variable, "1");
    const ChildResult r =
        s.run({"lines", roles, std::to_string(kRounds), "kill"}, std::chrono::milliseconds(240000));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    LineCount count("", "");
    count.read(s.text("<stamp>_kiv_debug.txt"));
    count.expect(roles, kRounds);
  }
}

}  // namespace
