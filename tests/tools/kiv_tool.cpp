#include "tools/kiv_tool.h"

#include <filesystem>

namespace KIV::Test {

namespace {

// Standard error is written in text mode; read it back as standard output is.
std::string withoutCarriageReturns(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  }
  return result;
}

}  // namespace

KivTool::Run KivTool::kiv(const std::vector<std::string>& arguments, const std::string& input,
                          const std::vector<std::pair<std::string, std::string>>& environment) {
  return start({}, arguments, input, environment);
}

KivTool::Run KivTool::kivWritingTo(const std::string& standardOutput,
                                   const std::vector<std::string>& arguments,
                                   const std::string& input) {
  return start({"--stdout", standardOutput}, arguments, input, {});
}

KivTool::Run KivTool::start(std::vector<std::string> redirected,
                            const std::vector<std::string>& arguments, const std::string& input,
                            const std::vector<std::pair<std::string, std::string>>& environment) {
  const std::string in = file(".stdin", input);
  const std::string err = m_directory.file(".stderr");
  redirected.insert(redirected.end(), {in, err, siblingProgram("kiv")});
  redirected.insert(redirected.end(), arguments.begin(), arguments.end());
  ChildOptions options;
  options.environment = environment;
  options.workingDirectory = utf8Path(m_directory.path());
  const ChildResult child = runChild(siblingProgram("kiv_redirect"), redirected, options);
  EXPECT_FALSE(child.timedOut);
  return {child.output, withoutCarriageReturns(read(".stderr")), child.exitCode};
}

std::string KivTool::file(const std::string& name, const std::string& bytes) {
  writeFile(m_directory.path() / name, bytes);
  return m_directory.file(name);
}

bool KivTool::exists(const std::string& name) const {
  return std::filesystem::exists(m_directory.path() / name);
}

::testing::AssertionResult contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << text << "' does not contain '" << part << "'";
}

}  // namespace KIV::Test
