#ifndef KIV_SRC_DIAGNOSTICS_DEBUG_MANAGER_IMPL_H
#define KIV_SRC_DIAGNOSTICS_DEBUG_MANAGER_IMPL_H

#include <kiv/diagnostics.h>

#include "diagnostics/channel_file.h"
#include "diagnostics/channels.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace KIV {

class DebugManager_impl {
public:
  explicit DebugManager_impl(const ConfigurationFile* config);
  ~DebugManager_impl();
  DebugManager_impl(const DebugManager_impl&) = delete;
  DebugManager_impl& operator=(const DebugManager_impl&) = delete;

  // A scope's level on a channel: run-time levels, then the configuration file, then
  // defaultLevel, each source trying every candidate scope before the next source.
  int lookupLevel(const char* scope, const char* channel, int defaultLevel) const;

  int level(const char* scope, DebugManager::Action action) const;
  bool isOn(const char* scope, DebugManager::Action action) const;
  void setLevel(const char* scope, DebugManager::Action action, int level);

  // The channel's own file, opened on the first call, once whatever the number of threads that
  // ask at once; standard output outside the channels.
  std::ostream& fileStream(DebugManager::Action action);

  const ConfigurationFile* m_config;
  std::map<std::string, std::map<std::string, int>> m_levels;
  bool m_active[Diagnostics::channelCount];
  int m_envLevel[Diagnostics::channelCount];
  int m_output[Diagnostics::channelCount];
  std::atomic<detail::ChannelFile*> m_files[Diagnostics::channelCount];
  std::string m_timeStamp;
  std::string m_directory;
  bool m_hasBreak;
  std::map<std::string, int> m_breakLevels;
  std::mutex m_openLock;

private:
  void readConfiguration();
  void readEnvironment();
  std::string fileName(DebugManager::Action action) const;
};

}  // namespace KIV

#endif
