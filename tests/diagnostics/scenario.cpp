#include "diagnostics/scenario.h"

#include <kiv/system.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace KIV::Test {

namespace {
const char* const stampFormat = "%y%m%d%H%M%S";
}  // namespace

Scenario::Scenario() : m_work(m_root.path() / "work") {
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

ChildResult Scenario::run(const std::vector<std::string>& queries, std::chrono::milliseconds timeout) {
  m_options.timeout = timeout;
  m_startedAt = System::currentTime(stampFormat);
  ChildResult result = runChild(siblingProgram("kiv_diagnostics_probe"), queries, m_options);
  m_endedAt = System::currentTime(stampFormat);
  result.output = withoutStamps(result.output);
  return result;
}

std::string Scenario::withoutStamps(const std::string& text) const {
  static const std::regex stamp("([0-9]{12})_kiv_");
  for (std::sregex_iterator i(text.begin(), text.end(), stamp), end; i != end; ++i) {
    const std::string taken = (*i)[1].str();
    EXPECT_TRUE(m_startedAt <= taken && taken <= m_endedAt)
        << taken << " is not between " << m_startedAt << " and " << m_endedAt;
  }
  return std::regex_replace(text, stamp, "<stamp>_kiv_");
}

std::vector<std::string> Scenario::files(const std::string& folder) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_work / std::filesystem::u8path(folder))) {
    names.push_back(withoutStamps(entry.path().filename().u8string()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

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
