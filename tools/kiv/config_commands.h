#ifndef KIV_TOOLS_KIV_CONFIG_COMMANDS_H
#define KIV_TOOLS_KIV_CONFIG_COMMANDS_H

#include "command_line.h"

#include <string>

namespace KIV::Tool {

// The two subcommands of `kiv config`.
Command addConfigCheck(CLI::App& config);
Command addConfigShow(CLI::App& config);

// Why the library ignores the configuration file of that name: it cannot be read (the reason),
// or its first rejected line; empty when the library reads and keeps it.
std::string whyIgnored(const std::string& file);

}  // namespace KIV::Tool

#endif
