/*
 * Declares the functions that register kiv's subcommands and return them as Command entries, which
 * runTool needs: a parsed subcommand without an entry ends as "a command is required".
 */
#ifndef KIV_TOOLS_KIV_COMMANDS_H
#define KIV_TOOLS_KIV_COMMANDS_H

#include "command_line.h"

#include <vector>

namespace KIV::Tool {

// Each adds its subcommands to the tool.
std::vector<Command> addFindCommand(CLI::App& tool);
std::vector<Command> addConvertCommand(CLI::App& tool);
std::vector<Command> addTransformCommand(CLI::App& tool);
std::vector<Command> addPointCommands(CLI::App& tool);
std::vector<Command> addConfigCommands(CLI::App& tool);
std::vector<Command> addDemoCommand(CLI::App& tool);

}  // namespace KIV::Tool

#endif
