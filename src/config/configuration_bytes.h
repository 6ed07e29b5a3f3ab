#ifndef KIV_SRC_CONFIG_CONFIGURATION_BYTES_H
#define KIV_SRC_CONFIG_CONFIGURATION_BYTES_H

#include <string>

namespace KIV::detail {

// The bytes of the configuration file of that name exactly as the reader reads them: a regular
// file of at most kMaxConfigurationBytes, by the same bounded reading, so that a tool that
// explains the file reads what the library reads. False and bytes empty when the library would
// read nothing; on POSIX errno is then as the failing call left it (unchanged when the file grew
// past the bound while it was read).
bool readConfigurationBytes(const std::string& fileName, std::string& bytes);

}  // namespace KIV::detail

#endif
