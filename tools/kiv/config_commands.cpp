/*
 * Registers `config`, which takes exactly one subcommand per run, and returns its check and show
 * commands together.
 */
#include "config_commands.h"
#include "commands.h"

namespace KIV::Tool {

std::vector<Command> addConfigCommands(CLI::App& tool) {
  CLI::App* config = tool.add_subcommand(
      "config", "Check a configuration file, or show what the diagnostics do here");
  config->require_subcommand(1);
  return {addConfigCheck(*config), addConfigShow(*config)};
}

}  // namespace KIV::Tool
