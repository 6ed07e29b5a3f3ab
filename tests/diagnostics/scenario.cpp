/*
 * Runs a probe program as a child process in a temporary directory and returns its output and
 * files in a form that does not vary with the time of the run. The setters collect environment and
 * folders and return the object for chaining; run then records the time just before and just after
 * the child. files and text check stamps against that window, so call them after run.
 */
#include "diagnostics/scenario.h"

#include <kiv/system.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace KIV::Test {

namespace {
// Fixed width with the largest unit first, so comparing stamps as strings compares them in time:
// "240131235959" < "240201000000".
const char* const stampFormat = "%y%m%d%H%M%S";
}  // namespace

Scenario::Scenario(std::string program)
    : m_program(std::move(program)), m_work(m_root.path() / "work") {
  std::filesystem::create_directory(m_work);
  m_options.workingDirectory = utf8Path(m_work);
}

Scenario& Scenario::config(const std::string& text) {
  m_configPath = m_root.file("config.txt");
  writeFile(std::filesystem::u8path(m_configPath), text);
  return env("ZEP_KIV_CONFIG", m_configPath);
}

Scenario& Scenario::env(const std::string& name, const std::string& value) {
  m_options.environment.emplace_back(name, value);
  return *this;
}

Scenario& Scenario::folder(const std::string& name) {
  std::filesystem::create_directories(m_work / std::filesystem::u8path(name));
  return *this;
}

ChildResult Scenario::run(const std::vector<std::string>& queries,
                          std::chrono::milliseconds timeout) {
  m_options.timeout = timeout;
  // Both bounds must be set before withoutStamps reads them. Another run moves them, so stamps
  // left by an earlier one can fall outside.
  m_startedAt = System::currentTime(stampFormat);
  ChildResult result = runChild(siblingProgram(m_program), queries, m_options);
  m_endedAt = System::currentTime(stampFormat);
  result.output = withoutStamps(result.output);
  return result;
}

std::string Scenario::withoutStamps(const std::string& text) const {
  const std::string part = "_kiv_";
  const std::string marker = "<stamp>";
  const std::size_t digits = 12;
  std::string result = text;
  for (std::size_t at = result.find(part); at != std::string::npos;
       at = result.find(part, at + part.size())) {
    // Keeps the unsigned at - digits from wrapping.
    if (at < digits) continue;
    const std::string taken = result.substr(at - digits, digits);
    if (!std::all_of(taken.begin(), taken.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    EXPECT_TRUE(m_startedAt <= taken && taken <= m_endedAt)
        << taken << " is not between " << m_startedAt << " and " << m_endedAt;
    result.replace(at - digits, digits, marker);
    // The text shrank by 5: a part found at 12 now stands at 7, and the search resumes behind it.
    at = at - digits + marker.size();
  }
  return result;
}

std::vector<std::string> Scenario::files(const std::string& folder) const {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(m_work / std::filesystem::u8path(folder))) {
    names.push_back(withoutStamps(entry.path().filename().u8string()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Matches the whole path relative to the working directory, with forward slashes. No match gives
// an empty text; of several, the last visited counts.
std::string Scenario::text(const std::string& file) const {
  std::string bytes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_work)) {
    const std::string relative = std::filesystem::relative(entry.path(), m_work).generic_u8string();
    if (withoutStamps(relative) == file) bytes = readFile(entry.path());
  }
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  return bytes;
}

std::string lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace KIV::Test
