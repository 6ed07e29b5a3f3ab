// `kiv config show`: what the diagnostics of this process do, asked through the public interface
// only, so it shows exactly what any program that loads the library gets in this environment.
#include "config_commands.h"

#include "shown_text.h"

#include <kiv/diagnostics.h>
#include <kiv/system.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>

namespace KIV::Tool {

namespace {

struct Channel {
  DebugManager::Action action;
  const char* name;
};

const Channel channels[]{{DebugManager::DebugAction, "debug"},
                         {DebugManager::TestAction, "test"},
                         {DebugManager::TimeAction, "time"},
                         {DebugManager::TraceAction, "trace"}};

// The library names its files after the second it was loaded, just before this process's main
// started: that second, or on a slow start the one before.
using LoadStamps = std::vector<std::string>;

LoadStamps loadStamps() {
  LoadStamps stamps;
  const std::time_t now = std::time(nullptr);
  for (const std::time_t second : {now, now - 1}) {
    char text[32];
    const std::tm* local = std::localtime(&second);
    if (local != nullptr && std::strftime(text, sizeof text, "%y%m%d%H%M%S", local) > 0)
      stamps.emplace_back(text);
  }
  return stamps;
}

// The channel's file: the one of the load stamps that exists, else the first.
std::string channelFile(const DebugManager& manager, const LoadStamps& stamps,
                        const char* channel) {
  const std::string directory = manager.directory();
  const auto named = [&](const std::string& stamp) {
    return (directory.empty() ? "" : directory + "/") + stamp + "_kiv_" + channel + ".txt";
  };
  for (const std::string& stamp : stamps) {
    if (System::doesFileExist(named(stamp))) return named(stamp);
  }
  return named(stamps.empty() ? std::string() : stamps.front());
}

std::string destination(DebugManager& manager, const Channel& channel,
                        const LoadStamps& loadStamp) {
  std::ostream& stream = manager.out(channel.action);
  if (&stream == &std::cout) return "standard output";
  const bool shared = channel.action != DebugManager::DebugAction &&
                      &stream == &manager.out(DebugManager::DebugAction);
  std::string file = channelFile(manager, loadStamp, shared ? "debug" : channel.name);
  // The library drops the text of a file it cannot create, and says nothing.
  if (!System::doesFileExist(file)) file += " (cannot be created: its text is lost)";
  return shared ? "the debug channel's file " + escapedText(file)
                : "its own file " + escapedText(file);
}

void showChannels(DebugManager& manager, const LoadStamps& loadStamp) {
  std::printf("%-8s%-8s%s\n", "channel", "active", "writes to");
  for (const Channel& channel : channels) {
    std::printf("%-8s%-8s%s\n", channel.name, manager.isActive(channel.action) ? "yes" : "no",
                destination(manager, channel, loadStamp).c_str());
  }
}

void showLevels(const DebugManager& manager, const std::vector<std::string>& scopes) {
  std::printf("\n%-32s%7s%7s%7s%7s\n", "scope", "debug", "test", "trace", "break");
  for (const std::string& scope : scopes) {
    const char* name = scope.c_str();
    const std::string shown = scope.empty() ? "(all scopes)" : escapedText(scope);
    std::printf("%-32s%7d%7d%7d%7d\n", shown.c_str(), manager.debugLevel(name),
                manager.testLevel(name), manager.traceLevel(name), manager.breakLevel(name));
  }
}

// The file ZEP_KIV_CONFIG names, and whether the library ignores it, and why.
std::string configurationFile(const char* name) {
  if (name == nullptr) return "none (ZEP_KIV_CONFIG is not set)";
  const std::string why = whyIgnored(name);
  return escapedText(name) + (why.empty() ? std::string() : " (ignored: " + why + ")");
}

struct ShowOptions {
  std::vector<std::string> scopes;
};

int show(const ShowOptions& options, const LoadStamps& loadStamp) {
  DebugManager& manager = DebugManager::getInstance();
  const char* config = Environment::getString("ZEP_KIV_CONFIG", nullptr);
  std::printf("configuration file: %s\n", configurationFile(config).c_str());
  std::printf("output directory: %s\n\n", *manager.directory() != '\0'
                                              ? escapedText(manager.directory()).c_str()
                                              : "the working directory");
  showChannels(manager, loadStamp);
  std::vector<std::string> scopes{"", "Algorithms::KA_orderVertices",
                                  "Algorithms::KA_identifyPoints"};
  if (!options.scopes.empty()) scopes = options.scopes;
  showLevels(manager, scopes);
  std::printf(
      "\nA level of -1 is off. Levels 0 or more of ZEP_KIV_DEBUG, ZEP_KIV_TEST and ZEP_KIV_TRACE "
      "switch "
      "their channel on for every scope.\n");
  return kExitSuccess;
}

}  // namespace

Command addConfigShow(CLI::App& config) {
  auto options = std::make_shared<ShowOptions>();
  // Taken before anything else: the library took its own as it was loaded, moments ago.
  const LoadStamps loadStamp = loadStamps();
  CLI::App* app =
      config.add_subcommand("show",
                            "Show what the diagnostics do in this environment: active channels, "
                            "where each writes, the output directory, levels and break levels");
  app->add_option("SCOPE", options->scopes,
                  "Scopes to show the levels of (default: all scopes and the library's own two)");
  app->footer(
      "Channels configured to write to a file have it opened, as a program's first diagnostic line "
      "would.\n"
      "A configuration file that the library rejects is ignored: `kiv config check FILE` says "
      "why.");
  return {app, [options, loadStamp] {
            return show(*options, loadStamp);
          }};
}

}  // namespace KIV::Tool
