#ifndef KIV_TOOLS_KIV_CONFIG_COMMANDS_H
#define KIV_TOOLS_KIV_CONFIG_COMMANDS_H

#include "command_line.h"

namespace KIV::Tool {

// The two subcommands of `kiv config`.
Command addConfigCheck(CLI::App& config);
Command addConfigShow(CLI::App& config);

}  // namespace KIV::Tool

#endif
