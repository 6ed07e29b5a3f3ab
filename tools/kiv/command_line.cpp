#include "command_line.h"

#include "output.h"
#include "platform/platform.h"
#include "progress.h"
#include "shown_text.h"

#include <cstdio>
#include <exception>
#include <new>

namespace KIV::Tool {

std::string commandName(const CLI::App& app) {
  const CLI::App* parent = app.get_parent();
  return parent == nullptr ? app.get_name() : commandName(*parent) + " " + app.get_name();
}

namespace {

// The innermost subcommand that the parser had reached: a parse error is that command's.
const CLI::App& innermostParsed(const CLI::App& app) {
  for (const CLI::App* sub : app.get_subcommands()) {
    if (sub->parsed()) return innermostParsed(*sub);
  }
  return app;
}

// Where a command is missing, the parser's complaint would be "a subcommand is required" even
// when the user named one that does not exist.
std::string problem(const CLI::App& tool, const CLI::ParseError& error) {
  const CLI::App& at = innermostParsed(tool);
  std::vector<std::string> left = at.remaining();
  if (left.empty()) left = tool.remaining();
  if (at.get_require_subcommand_min() == 0 || left.empty()) return error.what();
  return (left[0].rfind('-', 0) == 0 ? "unknown option '" : "unknown command '") + left[0] + "'";
}

int reportUsageError(const CLI::App& app, const std::string& message) {
  clearProgress();
  const std::string name = commandName(app);
  std::fprintf(stderr, "%s: %s\n%sRun '%s --help' for more information.\n", name.c_str(),
               escapedText(message).c_str(), CLI::Formatter().make_usage(&app, name).c_str(),
               name.c_str());
  return kExitTrouble;
}

int reportFailure(const std::string& message) {
  writeMessage(message);
  return kExitTrouble;
}

int runCommand(const Command& command) {
  setMessagePrefix(commandName(*command.app));
  try {
    return command.run();
  } catch (const UsageError& e) {
    return reportUsageError(*command.app, e.what());
  } catch (const Failure& e) {
    return reportFailure(e.what());
  } catch (const std::bad_alloc&) {
    return reportFailure("out of memory");
  } catch (const std::exception& e) {
    return reportFailure(e.what());
  }
}

int parseAndRun(CLI::App& tool, const std::vector<Command>& commands, int argc, char** argv) {
  try {
    tool.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return tool.exit(e);
  } catch (const CLI::ParseError& e) {
    return reportUsageError(innermostParsed(tool), problem(tool, e));
  }
  for (const Command& command : commands) {
    if (command.app->parsed()) return runCommand(command);
  }
  return reportUsageError(innermostParsed(tool), "a command is required");
}

// Every command, and the whole tool, answers --version.
void addVersionFlags(CLI::App& app, const std::string& version) {
  app.set_version_flag("--version", version);
  for (CLI::App* sub : app.get_subcommands({})) addVersionFlags(*sub, version);
}

}  // namespace

int runTool(CLI::App& tool, const std::string& version, const std::vector<Command>& commands,
            int argc, char** argv) {
  Platform::guardStandardStreams();
  addVersionFlags(tool, version);
  std::vector<std::string> arguments = Platform::commandLineArguments(argc, argv);
  std::vector<char*> pointers;
  pointers.reserve(arguments.size());
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  const int status =
      parseAndRun(tool, commands, static_cast<int>(pointers.size()), pointers.data());
  // A write error that ended the command was reported with it.
  return closeStandardOutput(status == kExitTrouble) ? status : kExitTrouble;
}

}  // namespace KIV::Tool
