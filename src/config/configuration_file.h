#ifndef KIV_SRC_CONFIG_CONFIGURATION_FILE_H
#define KIV_SRC_CONFIG_CONFIGURATION_FILE_H

#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

namespace KIV::detail {

class ConfigurationFile_impl;
class ConfigurationValues;

// The largest configuration file read: anything longer is unreadable, as are directories,
// devices and pipes, so that a wrong path neither blocks nor fills memory.
inline constexpr std::size_t kMaxConfigurationBytes = std::size_t{128} << 20;

// The library's configuration file: value texts under keys, grouped in sections.
//
//   ; ";" cuts any line; lines before the first section line are in the unnamed section ""
//   debug = 0
//   debug_directory = 'out/logs'
//   [Algorithms]
//   debug = 2
//
// A key-value line must split into exactly a key and a value, or the whole file is rejected
// (values read before that line stay). "dynamic_configuration = 1" in the unnamed section makes
// every getValue read the file again first; hasKey and getValues never do. A reading that finds
// the very bytes it read last time changes nothing and is skipped. Nothing throws except
// allocation; a failed reading is silent. Every member may be called on any number of threads at
// once: a reading fills a new set of values and then puts it in place of the old one whole.
class ConfigurationFile {
public:
  // Reads the file at once; a missing or unreadable file gives an invalid, empty object. Only a
  // regular file of at most kMaxConfigurationBytes is read.
  explicit ConfigurationFile(const std::string& fileName);
  // Reads configuration text from a stream once, as a file would be read; having no file name,
  // it is never read again.
  explicit ConfigurationFile(std::istream& text);
  ~ConfigurationFile();
  ConfigurationFile(const ConfigurationFile&) = delete;
  ConfigurationFile& operator=(const ConfigurationFile&) = delete;

  // Whether the reading at construction opened the file and accepted every line. Never changes.
  bool isValid() const;

  // Whether key was stored under any section.
  bool hasKey(const std::string& key) const;

  // True when the pair exists, whatever the conversion gives. value receives the value text read
  // as an int (stream extraction: no number gives 0, beyond int the nearest limit), or its first
  // word; a value of white space only leaves value as it was.
  bool getValue(const std::string& section, const std::string& key, int& value) const;
  bool getValue(const std::string& section, const std::string& key, std::string& value) const;

  // Replaces values by section name to int for every section that holds key (white space only
  // gives 0); returns their number.
  std::size_t getValues(const std::string& key, std::map<std::string, int>& values) const;

  // For callers that make several lookups as one (the diagnostics' candidate scopes):
  // Whether the file asks to be read again before lookups.
  bool rereads() const;
  // Reads the file again; true when that changed what is stored (the bytes differ from the
  // last reading's).
  bool reread() const;
  // The values as they now stand; they do not change while held.
  std::shared_ptr<const ConfigurationValues> values() const;

private:
  ConfigurationFile_impl* m_impl;
};

}  // namespace KIV::detail

#endif
