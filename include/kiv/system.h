#ifndef KIV_SYSTEM_H
#define KIV_SYSTEM_H

/// @file
/// Environment variables and small operating-system services.

#include <kiv/export.h>

#include <string>

namespace KIV {

/// Stateless access to the process environment. Nothing here throws or logs.
struct KIV_API Environment {
  ///@{
  /// The class holds no state: assigning changes nothing.
  Environment& operator=(const Environment&) = default;
  Environment& operator=(Environment&&) = default;
  ///@}

  /// The variable's own text (not a copy, valid while the environment is unchanged), or
  /// defaultValue, which may be null, when the variable is not set. Set to "" counts as set.
  static const char* getString(const char* name, const char* defaultValue);

  /// The variable read as a decimal int the way `"%d"` reads it (leading white space, optional
  /// sign, digits, anything after ignored), or defaultValue when it is unset or holds no number.
  /// Numbers beyond int give INT_MIN or INT_MAX.
  static int getInteger(const char* name, int defaultValue);
};

/// Small operating-system services: time stamps, file tests, the host name, platform conventions.
struct KIV_API System {
  ///@{
  /// The class holds no state: assigning changes nothing.
  System& operator=(const System&) = default;
  System& operator=(System&&) = default;
  ///@}

  /// Local time now, formatted as strftime does into at most 1023 characters; empty when the
  /// expansion is empty, too long, or the platform rejects the format.
  static std::string currentTime(const std::string& format);

  ///@{
  /// File tests on a UTF-8 path (bytes up to the first NUL). False whenever the status query
  /// fails.
  static bool doesFileExist(const std::string& path);
  static bool isDirectory(const std::string& path);
  static bool isRegularFile(const std::string& path);
  ///@}

  /// Removes a regular file; directories and missing paths give false and stay as they are.
  static bool deleteFile(const std::string& path);

  /// The host name, or "Not known" when the socket layer cannot tell (on Windows the caller
  /// must have started Winsock; the library never does).
  static std::string getHostname();

  ///@{
  /// The platform's own conventions: "\\" and ".dll" on Windows, "/" and ".so" elsewhere.
  static std::string fileSeparator();
  static std::string dynamicLibraryExtension();
  ///@}

  /// External symbol name of a Fortran routine: a to z upper-cased, nothing appended.
  static std::string fortranSymbol(const std::string& name);
};

}  // namespace KIV

#endif
