#include "support/child_process.h"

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

}  // namespace KIV::Test
