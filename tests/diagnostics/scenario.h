#ifndef KIV_TESTS_DIAGNOSTICS_SCENARIO_H
#define KIV_TESTS_DIAGNOSTICS_SCENARIO_H

// One run of the diagnostics probe in a process of its own: its environment, an optional
// configuration file beside an empty working directory, and the queries it answers.

#include "support/child_process.h"
#include "support/temporary_directory.h"

#include <chrono>
#include <string>
#include <vector>

namespace KIV::Test {

class Scenario {
public:
  // program: a probe built beside the test.
  explicit Scenario(std::string program = "kiv_diagnostics_probe");

  // Writes the configuration file and points ZEP_KIV_CONFIG at it.
  Scenario& config(const std::string& text);
  Scenario& env(const std::string& name, const std::string& value);
  // A folder inside the working directory.
  Scenario& folder(const std::string& name);

  // Runs the probe; time stamps of the diagnostic files in its output read "<stamp>".
  ChildResult run(const std::vector<std::string>& queries,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));

  // Names of the files in a folder of the working directory ("" for itself), sorted, stamps
  // replaced; and the text of one of them with line ends as a text-mode reader sees them.
  std::vector<std::string> files(const std::string& folder = "") const;
  std::string text(const std::string& file) const;

  const std::string& configPath() const { return m_configPath; }

private:
  // Replaces each load time stamp by "<stamp>" after checking that it was taken during the run.
  std::string withoutStamps(const std::string& text) const;

  std::string m_program;
  TemporaryDirectory m_root;
  std::filesystem::path m_work;
  std::string m_configPath;
  ChildOptions m_options;
  std::string m_startedAt;
  std::string m_endedAt;
};

// The lines joined, each ended by a line feed.
std::string lines(const std::vector<std::string>& lines);

}  // namespace KIV::Test

#endif
