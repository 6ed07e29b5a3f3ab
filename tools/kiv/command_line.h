#ifndef KIV_TOOLS_KIV_COMMAND_LINE_H
#define KIV_TOOLS_KIV_COMMAND_LINE_H

#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace KIV::Tool {

// Exit statuses follow grep: 0 success, 1 "not there" (a pattern not found, sets not paired),
// 2 trouble of any kind (usage, files, malformed input).
enum ExitStatus : int { ExitSuccess = 0, ExitNotFound = 1, ExitTrouble = 2 };

// Ends a command with "kiv: <message>" on standard error and status 2.
class Failure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An input file that cannot be opened or read: a command over several files goes on with the
// next one.
class InputFailure : public Failure {
public:
  using Failure::Failure;
};

// A command line that parses but asks for something impossible: reported like a parse error,
// with the command's usage line, status 2.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A subcommand and the work it does once its whole command line has been parsed. The result is
// the exit status.
struct Command {
  CLI::App* app;
  std::function<int()> run;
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
