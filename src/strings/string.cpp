/*
 * Keeps each string's text in a separately allocated holder that its String owns, frees with
 * itself and reads through for access, comparison and output.
 */
#include <kiv/strings.h>

#include <ostream>
#include <string_view>

namespace KIV {

class String_impl {
public:
  std::string m_text;
};

// Takes ownership of impl; null is replaced by an empty holder, so the other methods dereference
// m_impl unchecked.
String::String(String_impl* impl) : m_impl(impl != nullptr ? impl : new String_impl) {}

String::~String() {
  delete m_impl;
}

String* String::create() {
  return new String;
}

String* String::create(const std::string& text) {
  return new String(new String_impl{text});
}

String* String::create(const String* other) {
  return create(other->m_impl->m_text);
}

void String::destroy() {
  delete this;
}

const char* String::c_str() const {
  return m_impl->m_text.c_str();
}

size_t String::length() const {
  return m_impl->m_text.size();
}

bool String::operator==(const String& other) const {
  return m_impl->m_text == other.m_impl->m_text;
}

bool String::operator!=(const String& other) const {
  return !(*this == other);
}

// Writes by length, so null characters inside the text do not end the output.
std::ostream& operator<<(std::ostream& out, const String* text) {
  return out << std::string_view(text->c_str(), text->length());
}

}  // namespace KIV
