#include "command_line.h"

#include "output.h"
#include "platform/platform.h"
#include "progress.h"
#include "shown_text.h"

#include <algorithm>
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
  // Without an argument this gives the subcommands met in parsing; the {} in addVersionFlags asks
  // for all of them.
  for (const CLI::App* sub : app.get_subcommands()) {
    if (sub->parsed()) return innermostParsed(*sub);
  }
  return app;
}

// The parser's complaint where it says less than it knows: an argument that looks like an option
// is an unknown option (it would otherwise say "not expected", or that an operand is missing),
// and where a command is missing it would say "a subcommand is required" even when the user named
// one that does not exist.
std::string problem(const CLI::App& tool, const CLI::ParseError& error) {
  const CLI::App& at = innermostParsed(tool);
  std::vector<std::string> left = at.remaining();
  if (left.empty()) left = tool.remaining();
  for (const std::string& argument : left) {
    if (argument.size() > 1 && argument[0] == '-') return "unknown option '" + argument + "'";
  }
  if (at.get_require_subcommand_min() == 0 || left.empty()) return error.what();
  return "unknown command '" + left[0] + "'";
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

// What the parser takes: the arguments' bytes, which live as long as arguments does.
std::vector<char*> pointersTo(std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  pointers.reserve(arguments.size());
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  return pointers;
}

// The command the arguments select, parsed, when it takes the operands after "--" itself.
const Command* commandTakingOperands(CLI::App& tool, const std::vector<Command>& commands,
                                     std::vector<std::string> head) {
  std::vector<char*> pointers = pointersTo(head);
  try {
    tool.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::Error&) {
    return nullptr;
  }
  for (const Command& command : commands) {
    if (command.app->parsed() && command.takeOperands) return &command;
  }
  return nullptr;
}

int parseAndRun(CLI::App& tool, const std::vector<Command>& commands,
                std::vector<std::string> arguments) {
  const auto mark = std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(),
                              std::string("--"));
  if (mark != arguments.end()) {
    const Command* command =
        commandTakingOperands(tool, commands, std::vector<std::string>(arguments.begin(), mark));
    if (command != nullptr) {
      command->takeOperands(std::vector<std::string>(mark + 1, arguments.end()));
      return runCommand(*command);
    }
    tool.clear();
  }
  std::vector<char*> pointers = pointersTo(arguments);
  try {
    tool.parse(static_cast<int>(pointers.size()), pointers.data());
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
  const int status = parseAndRun(tool, commands, Platform::commandLineArguments(argc, argv));
  // A write error that ended the command was reported with it.
  return closeStandardOutput(status == kExitTrouble) ? status : kExitTrouble;
}

}  // namespace KIV::Tool
