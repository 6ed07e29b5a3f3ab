// kiv: the library's main jobs from a shell.
#include "command_line.h"
#include "commands.h"

#include <kiv/version.h>

// Only the set-up of the options can throw past runTool, and only for a fault in their definitions:
// ending the program then is right.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  using namespace KIV::Tool;
  CLI::App tool(
      "Point sets, byte search, text encodings, affine transforms and the diagnostics set-up of "
      "Lumo.KIV.Core, from the shell.",
      "kiv");
  tool.require_subcommand(1);
  std::vector<Command> commands;
  using AddCommands = std::vector<Command> (*)(CLI::App&);
  for (AddCommands add :
       std::vector<AddCommands>{addDemoCommand, addPointCommands, addFindCommand,
                                addTransformCommand, addConvertCommand, addConfigCommands}) {
    for (Command& command : add(tool)) commands.push_back(std::move(command));
  }
  return runTool(tool, "kiv " KIV_VERSION_FULL, commands, argc, argv);
}
