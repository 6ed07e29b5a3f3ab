/*
 * Turns a comma-separated text of name=value items into a map of strings that each Options object
 * owns alone, and converts a value to an integer only when it is asked for.
 */
#include <kiv/options.h>

#include "config/tokenizer.h"
#include "config/value_text.h"

#include <map>
#include <string>
#include <vector>

namespace KIV {

class Options_impl {
public:
  std::map<std::string, std::string> m_options;
};

Options::Options(const char* text) : m_impl(new Options_impl) {
  if (text == nullptr) return;
  std::vector<std::string> options;
  detail::tokenize(text, options, ",", "\"", "");
  std::vector<std::string> parts;
  for (const std::string& option : options) {
    parts.clear();
    detail::tokenize(option, parts, "=", "\"", "");
    // An item that does not split into exactly two parts is dropped silently; a repeated name
    // keeps its last value.
    if (parts.size() == 2) m_impl->m_options[parts[0]] = parts[1];
  }
}

// Copies the map itself, since each destructor deletes its own m_impl.
Options::Options(const Options& other) : m_impl(new Options_impl(*other.m_impl)) {}

Options::~Options() {
  delete m_impl;
}

Options& Options::operator=(const Options& other) {
  if (this != &other) *m_impl = *other.m_impl;
  return *this;
}

bool Options::getOption(const char* name, int& value) const {
  // The lookup builds a std::string from name, which must not be null.
  if (name == nullptr) return false;
  const auto option = m_impl->m_options.find(name);
  if (option == m_impl->m_options.end()) return false;
  detail::extractInteger(option->second, value);
  return true;
}

std::size_t Options::noOfOptions() const {
  return m_impl->m_options.size();
}

}  // namespace KIV
