#ifndef KIV_SRC_DIAGNOSTICS_CHANNELS_H
#define KIV_SRC_DIAGNOSTICS_CHANNELS_H

#include <kiv/diagnostics.h>

namespace KIV::detail {

// The names each channel goes by: its configuration key, level variable, output key and the
// part of its file name.
struct Channel {
  const char* name;
  const char* levelVariable;
  const char* outputKey;
  const char* fileNamePart;
};

inline constexpr int kChannelCount = 4;

inline constexpr Channel kChannels[kChannelCount] = {
    {"debug", "ZEP_KIV_DEBUG", "debug_out", "_kiv_debug"},
    {"test", "ZEP_KIV_TEST", "test_out", "_kiv_test"},
    {"time", "ZEP_KIV_TIME", "time_out", "_kiv_time"},
    {"trace", "ZEP_KIV_TRACE", "trace_out", "_kiv_trace"},
};

inline constexpr bool isChannel(DebugManager::Action action) {
  return action >= 0 && action < kChannelCount;
}

}  // namespace KIV::detail

#endif
