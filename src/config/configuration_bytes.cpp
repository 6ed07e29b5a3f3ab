/*
 * Fetches a configuration file's bytes through the same bounded whole-file call that
 * ConfigurationFile_impl::reread makes.
 */
#include "config/configuration_bytes.h"

#include "config/configuration_file.h"
#include "platform/platform.h"

namespace KIV::detail {

bool readConfigurationBytes(const std::string& fileName, std::string& bytes) {
  return readRegularFile(fileName, kMaxConfigurationBytes, bytes);
}

}  // namespace KIV::detail
