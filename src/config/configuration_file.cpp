#include "config/configuration_file.h"

#include "config/configuration_lines.h"
#include "config/value_text.h"

#include <fstream>
#include <istream>
#include <set>

namespace KIV {

namespace {

const char* const dynamicKey = "dynamic_configuration";

// The whole of a stream's bytes; false when reading failed.
bool readAll(std::istream& in, std::string& bytes) {
  char chunk[1 << 14];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return !in.bad();
}

}  // namespace

class ConfigurationFile_impl {
public:
  explicit ConfigurationFile_impl(const std::string& fileName) : m_fileName(fileName) {}

  // The value text of a pair, after reading the file again when re-reading is on; null when the
  // pair does not exist.
  const std::string* currentValue(const std::string& section, const std::string& key) {
    if (m_dynamic) readFile();
    return storedValue(section, key);
  }

  const std::string* storedValue(const std::string& section, const std::string& key) const {
    const auto sections = m_values.find(key);
    if (sections == m_values.end()) return nullptr;
    const auto value = sections->second.find(section);
    return value == sections->second.end() ? nullptr : &value->second;
  }

  bool m_valid = false;
  bool m_dynamic = false;
  std::string m_fileName;
  std::map<std::string, std::map<std::string, std::string>> m_values;
  std::set<std::string> m_keys;

private:
  friend class ConfigurationFile;

  // Binary mode: the line reader drops carriage returns itself, the same way on every platform.
  bool readFile() {
    std::ifstream in(m_fileName, std::ios::in | std::ios::binary);
    return in.is_open() && read(in);
  }

  bool read(std::istream& in) {
    std::string bytes;
    return readAll(in, bytes) && parse(bytes);
  }

  bool parse(std::string_view text);

  void setValue(const std::string& section, const std::string& key, const std::string& value) {
    m_values[key][section] = value;
    m_keys.insert(key);
  }
};

bool ConfigurationFile_impl::parse(std::string_view text) {
  using detail::ConfigurationLine;
  const bool accepted = detail::readConfigurationLines(text, [this](const ConfigurationLine& line) {
    if (line.kind == ConfigurationLine::Kind::kKeyValue) {
      setValue(std::string(line.section), std::string(line.key()), std::string(line.value()));
    }
  });
  if (!accepted) return false;
  // Re-reading is on only for a value that reads as the number 1.
  if (const std::string* dynamic = storedValue(std::string(), dynamicKey)) {
    int number = 0;
    m_dynamic = extractInteger(*dynamic, number) && number == 1;
  }
  return true;
}

ConfigurationFile::ConfigurationFile(const std::string& fileName)
    : m_impl(new ConfigurationFile_impl(fileName)) {
  m_impl->m_valid = m_impl->readFile();
}

ConfigurationFile::ConfigurationFile(std::istream& text)
    : m_impl(new ConfigurationFile_impl(std::string())) {
  m_impl->m_valid = m_impl->read(text);
}

ConfigurationFile::~ConfigurationFile() {
  delete m_impl;
}

bool ConfigurationFile::isValid() const {
  return m_impl->m_valid;
}

bool ConfigurationFile::hasKey(const std::string& key) const {
  return m_impl->m_keys.count(key) != 0;
}

bool ConfigurationFile::getValue(const std::string& section, const std::string& key,
                                 int& value) const {
  const std::string* text = m_impl->currentValue(section, key);
  if (text == nullptr) return false;
  extractInteger(*text, value);
  return true;
}

bool ConfigurationFile::getValue(const std::string& section, const std::string& key,
                                 std::string& value) const {
  const std::string* text = m_impl->currentValue(section, key);
  if (text == nullptr) return false;
  extractWord(*text, value);
  return true;
}

std::size_t ConfigurationFile::getValues(const std::string& key,
                                         std::map<std::string, int>& values) const {
  values.clear();
  const auto sections = m_impl->m_values.find(key);
  if (sections == m_impl->m_values.end()) return 0;
  for (const auto& [section, text] : sections->second) {
    int number = 0;
    extractInteger(text, number);
    values.emplace(section, number);
  }
  return values.size();
}

}  // namespace KIV
