#ifndef KIV_TOOLS_KIV_COMMAND_LINE_H
#define KIV_TOOLS_KIV_COMMAND_LINE_H

#include "failure.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace KIV::Tool {

// A subcommand and the work it does once its whole command line has been parsed. The result is
// the exit status.
struct Command {
  CLI::App* app;
  std::function<int()> run;
  // Takes the operands after "--", each one an operand whatever it begins with, as grep takes
  // them; null where the parser's own handling of "--" serves (it takes no operand after "--"
  // once the command's operands have their least number).
  std::function<void(std::vector<std::string>)> takeOperands = nullptr;
};

// Parses the command line, runs the one command it selects and returns the exit status; help
// and --version (of the tool and of every command) go to standard output, every error to
// standard error. Standard output is flushed and closed at the end: a write that failed makes
// the status 2, with "kiv: write error: <reason>".
int runTool(CLI::App& tool, const std::string& version, const std::vector<Command>& commands,
            int argc, char** argv);

// "kiv config check" for that subcommand.
std::string commandName(const CLI::App& app);

}  // namespace KIV::Tool

#endif
