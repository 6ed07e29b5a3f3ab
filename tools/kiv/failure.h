#ifndef KIV_TOOLS_KIV_FAILURE_H
#define KIV_TOOLS_KIV_FAILURE_H

// The tool's exit statuses and the errors that end a command: a leaf, so that the files that
// read, write and parse need nothing of the command line.

#include <stdexcept>

namespace KIV::Tool {

// Exit statuses follow grep: 0 success, 1 "not there" (a pattern not found, sets not paired),
// 2 trouble of any kind (usage, files, malformed input).
enum ExitStatus : int { kExitSuccess = 0, kExitNotFound = 1, kExitTrouble = 2 };

// Ends a command with "kiv COMMAND: <message>" on standard error and status 2.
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

}  // namespace KIV::Tool

#endif
