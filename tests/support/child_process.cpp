// Child processes of the tests: the bodies that are the same everywhere, and one .inc file of the
// calls that differ per system.
#include "support/child_process.h"

#if defined(_WIN32)
#include "support/Windows/child_process.inc"
#else
#include "support/Unix/child_process.inc"
#endif

namespace KIV::Test {

namespace {

// The emulator's command as the build configured it; empty where programs of the build run
// directly (and under Wine, which starts Windows children by itself).
const char* const kEmulator[] = {
#include "support/emulator_command.inc"
    nullptr};

}  // namespace

std::vector<std::string> programCommand(const std::string& program) {
  std::vector<std::string> command;
  for (const char* const* word = kEmulator; *word != nullptr; ++word) command.emplace_back(*word);
  command.push_back(program);
  return command;
}

std::string siblingProgram(const std::string& name) {
  const std::string path = executablePath();
  return path.substr(0, path.find_last_of(kPathSeparators) + 1) + name + kExecutableSuffix;
}

}  // namespace KIV::Test
