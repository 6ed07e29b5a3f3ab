#ifndef KIV_OPTIONS_H
#define KIV_OPTIONS_H

/// @file
/// Option strings of named integers.

#include <kiv/export.h>

#include <cstddef>

namespace KIV {

class Options_impl;

/// Named integer settings from an option string, a comma-separated list of name=value pairs:
///
/// @code
///   KIV::Options options("tolerance=3, passes = 2, label=\"a,b\"");
///   int passes = 1;
///   options.getOption("passes", passes);   // true, passes == 2
/// @endcode
///
/// Spaces around options, names and values are dropped (tabs are not); double quotes let a value
/// hold commas. An option that does not split into exactly a name and a value is skipped; a later
/// option replaces an earlier one of the same name. Names are case-sensitive.
class KIV_API Options {
public:
  /// A null text gives an object without options.
  Options(const char* text);
  ~Options();
  ///@{
  /// A deep copy; self-assignment is safe.
  Options(const Options& other);
  Options& operator=(const Options& other);
  ///@}

  /// True when the option exists; value then receives its text read as an int the way stream
  /// extraction reads it (no number gives 0, beyond int the nearest limit, white space only leaves
  /// value as it was). False, value unchanged, for an unknown or null name.
  bool getOption(const char* name, int& value) const;

  /// The number of distinct names stored.
  std::size_t noOfOptions() const;

private:
  Options_impl* m_impl;
};

}  // namespace KIV

#endif
