#ifndef KIV_SRC_DIAGNOSTICS_DEBUG_MANAGER_IMPL_H
#define KIV_SRC_DIAGNOSTICS_DEBUG_MANAGER_IMPL_H

#include <kiv/diagnostics.h>

#include "diagnostics/channel_file.h"
#include "diagnostics/channels.h"
#include "diagnostics/level_cache.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace KIV {

class DebugManager_impl {
public:
  explicit DebugManager_impl(const detail::ConfigurationFile* config);
  ~DebugManager_impl();
  DebugManager_impl(const DebugManager_impl&) = delete;
  DebugManager_impl& operator=(const DebugManager_impl&) = delete;

  // A scope's level on a channel: run-time levels, then the configuration file, then the
  // channel's environment level, each source trying every candidate scope before the next one.
  // Answered from the cache while nothing changed; with re-reading on, the file is read once.
  int level(const char* scope, DebugManager::Action action);
  bool isOn(const char* scope, DebugManager::Action action);
  void setLevel(const char* scope, DebugManager::Action action, int level);

  // The channel whose file is the stream of action, or -1 when that is standard output: setting
  // 1 is standard output, 2 the channel's file, and anything else, for the test, time and trace
  // channels, the debug channel's stream.
  int fileOwner(DebugManager::Action action) const;
  // The channel's own file, opened on the first call, once whatever the number of threads that
  // ask at once.
  std::ostream& fileStream(DebugManager::Action action);
  // The channel's own file when it is open; null otherwise.
  const detail::ChannelFile* openedFile(DebugManager::Action action) const;

  const detail::ConfigurationFile* m_config;
  bool m_active[detail::kChannelCount];
  int m_envLevel[detail::kChannelCount];
  int m_output[detail::kChannelCount];
  std::string m_timeStamp;
  std::string m_directory;
  bool m_hasBreak;
  std::map<std::string, int> m_breakLevels;
  // Each completed line is written to the channel's file at once ("debug_flush", ZEP_KIV_FLUSH).
  bool m_flushLines;
  // Each line of a channel's file begins with a prefix ("debug_prefix", ZEP_KIV_PREFIX).
  bool m_prefixLines;

private:
  using Levels = std::map<std::string, int, std::less<>>;

  void readConfiguration();
  void readEnvironment();
  std::string fileName(DebugManager::Action action) const;

  // The level as every source gives it now, without the cache.
  int lookupLevel(std::string_view scope, DebugManager::Action action) const;
  // Reads a re-read configuration file once for the query, unless another thread is reading it;
  // a change of its values moves the count of changes on.
  void followConfiguration();

  // Run-time levels by channel name; only the setters change them, under the lock.
  std::map<std::string, Levels, std::less<>> m_levels;
  mutable std::shared_mutex m_levelsLock;
  std::mutex m_followLock;
  detail::LevelCache m_cache;
  std::atomic<detail::ChannelFile*> m_files[detail::kChannelCount];
  std::mutex m_openLock;
};

}  // namespace KIV

#endif
