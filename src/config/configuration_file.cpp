#include "config/configuration_file.h"

#include "config/configuration_lines.h"
#include "config/configuration_values.h"
#include "config/hash_index.h"
#include "config/value_text.h"
#include "platform/platform.h"

#include <atomic>
#include <functional>
#include <istream>
#include <mutex>
#include <vector>

namespace KIV::detail {

namespace {

const char* const kDynamicKey = "dynamic_configuration";

// The whole of a stream's bytes; false when reading failed.
bool readAll(std::istream& in, std::string& bytes) {
  char chunk[1 << 14];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return !in.bad();
}

// Stores the pairs of the lines it is shown into values, a section's pairs when the next
// section line comes (or flush): the section's lookup, whose memory was asked for when its own
// line came, then finds it at hand. A large file's sections are mostly new, and their lookups
// would otherwise wait for memory at every section.
class PairStore {
public:
  explicit PairStore(ConfigurationValues& values) : m_values(values) {}
  PairStore(const PairStore&) = delete;
  PairStore& operator=(const PairStore&) = delete;

  void operator()(const ConfigurationLine& line) {
    if (line.kind == ConfigurationLine::Kind::kSection) {
      flush();
      m_section.assign(line.section);
      m_hash = m_values.prefetchSection(m_section);
    } else if (line.kind == ConfigurationLine::Kind::kKeyValue) {
      m_pairs.push_back({m_bytes.size(), line.key().size(), line.value().size()});
      m_bytes.append(line.key());
      m_bytes.append(line.value());
    }
  }

  // Stores the pairs held back.
  void flush() {
    if (m_pairs.empty()) return;
    const ConfigurationValues::Id section = m_values.section(m_section, m_hash);
    const std::string_view bytes(m_bytes);
    for (const Held& pair : m_pairs) {
      m_values.set(section, bytes.substr(pair.at, pair.keySize),
                   bytes.substr(pair.at + pair.keySize, pair.valueSize));
    }
    m_pairs.clear();
    m_bytes.clear();
  }

private:
  struct Held {
    std::size_t at;  // of the key in m_bytes, the value right after it
    std::size_t keySize;
    std::size_t valueSize;
  };

  ConfigurationValues& m_values;
  std::string m_section;
  std::uint32_t m_hash = hashBytes("");
  std::vector<Held> m_pairs;
  std::string m_bytes;
};

// Reads text over values and stores its pairs; false when a line was rejected.
bool storePairs(std::string_view text, ConfigurationValues& values) {
  PairStore store(values);
  const bool accepted = readConfigurationLines(text, std::ref(store));
  store.flush();
  return accepted;
}

}  // namespace

class ConfigurationFile_impl {
public:
  explicit ConfigurationFile_impl(const std::string& fileName)
      : m_fileName(fileName), m_values(std::make_shared<ConfigurationValues>()) {}

  // Reads the file at construction, a piece at a time: a large file needs no copy of its bytes.
  // A file that turns out to be read again is read whole at its first lookup, which finds the
  // bytes to compare with later readings.
  bool readFile() {
    const std::lock_guard<std::mutex> hold(m_readLock);
    auto next = std::make_shared<ConfigurationValues>();
    PairStore store(*next);
    ConfigurationLineReader lines(std::ref(store));
    const bool read = readRegularFile(m_fileName, kMaxConfigurationBytes,
                                      [&](std::string_view piece) { lines.read(piece); });
    const bool accepted = read && lines.finish();
    store.flush();
    return publish(std::move(next), accepted);
  }

  bool read(std::istream& in) {
    std::string bytes;
    return readAll(in, bytes) && take(bytes);
  }

  bool reread() {
    if (m_fileName.empty()) return false;
    const std::lock_guard<std::mutex> hold(m_readLock);
    if (!detail::readRegularFile(m_fileName, kMaxConfigurationBytes, m_bytes) ||
        m_bytes == m_lastBytes) {
      return false;
    }
    m_lastBytes.swap(m_bytes);
    take(m_lastBytes);
    return true;
  }

  std::shared_ptr<const ConfigurationValues> values() const {
    const std::lock_guard<std::mutex> hold(m_valuesLock);
    return m_values;
  }

  // The value text of a pair, after reading the file again when re-reading is on; null when the
  // pair does not exist. values keeps it alive.
  const std::string_view* currentValue(const std::string& section, const std::string& key,
                                       std::shared_ptr<const ConfigurationValues>& values) {
    if (m_dynamic.load(std::memory_order_acquire)) reread();
    values = this->values();
    return values->find(section, key);
  }

  bool m_valid = false;
  std::atomic<bool> m_dynamic{false};

private:
  // Stores the pairs of text as a new reading, with what earlier readings stored and the text no
  // longer has behind it, and puts it in place of the values.
  bool take(std::string_view text) {
    auto next = std::make_shared<ConfigurationValues>();
    const bool accepted = storePairs(text, *next);
    next->keepEarlier(values());
    return publish(std::move(next), accepted);
  }

  // Puts next in place of the values; accepted tells whether the reading took every line.
  bool publish(std::shared_ptr<ConfigurationValues> next, bool accepted) {
    // Re-reading is on only for a value that reads as the number 1.
    const std::string_view* dynamic = accepted ? next->find("", kDynamicKey) : nullptr;
    if (dynamic != nullptr) {
      int number = 0;
      m_dynamic.store(extractInteger(*dynamic, number) && number == 1, std::memory_order_release);
    }
    {
      const std::lock_guard<std::mutex> hold(m_valuesLock);
      m_values = std::move(next);
    }
    // Only a file read again needs the bytes of its last reading, and room for the next.
    if (!m_dynamic.load(std::memory_order_relaxed)) {
      std::string().swap(m_lastBytes);
      std::string().swap(m_bytes);
    }
    return accepted;
  }

  const std::string m_fileName;
  mutable std::mutex m_valuesLock;
  std::shared_ptr<const ConfigurationValues> m_values;
  std::mutex m_readLock;    // one reading at a time, with the two buffers below
  std::string m_lastBytes;  // what the last reading read, kept while re-reading is on
  std::string m_bytes;
};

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
  return m_impl->values()->hasKey(key);
}

bool ConfigurationFile::getValue(const std::string& section, const std::string& key,
                                 int& value) const {
  std::shared_ptr<const ConfigurationValues> values;
  const std::string_view* text = m_impl->currentValue(section, key, values);
  if (text == nullptr) return false;
  extractInteger(*text, value);
  return true;
}

bool ConfigurationFile::getValue(const std::string& section, const std::string& key,
                                 std::string& value) const {
  std::shared_ptr<const ConfigurationValues> values;
  const std::string_view* text = m_impl->currentValue(section, key, values);
  if (text == nullptr) return false;
  extractWord(*text, value);
  return true;
}

std::size_t ConfigurationFile::getValues(const std::string& key,
                                         std::map<std::string, int>& values) const {
  values.clear();
  m_impl->values()->forEachSection(key, [&](std::string_view section, std::string_view text) {
    int number = 0;
    extractInteger(text, number);
    values.emplace(std::string(section), number);
  });
  return values.size();
}

bool ConfigurationFile::rereads() const {
  return m_impl->m_dynamic.load(std::memory_order_acquire);
}

bool ConfigurationFile::reread() const {
  return m_impl->reread();
}

std::shared_ptr<const ConfigurationValues> ConfigurationFile::values() const {
  return m_impl->values();
}

}  // namespace KIV::detail
