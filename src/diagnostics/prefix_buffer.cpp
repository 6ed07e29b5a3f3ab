/*
 * Adds the prefix to lines on their way to the target and checks and removes it on the way back.
 * Both directions share one line-start flag, which a newline sets again. With prefix "> ", writing
 * "a\nb" sends "> a\n> b".
 */
#include "diagnostics/prefix_buffer.h"

namespace KIV::detail {

pbuf::pbuf(std::streambuf* target, const std::string& prefix)
    : m_target(target),
      m_prefix(prefix),
      m_prefixLength(static_cast<std::streamsize>(prefix.size())),
      m_atLineStart(true),
      m_lookAhead(traits_type::eof()),
      m_readBuffer(prefix.size(), '\0') {}

pbuf::int_type pbuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (m_atLineStart && m_target->sputn(m_prefix.data(), m_prefixLength) < m_prefixLength) {
    return traits_type::eof();
  }
  const char_type ch = traits_type::to_char_type(c);
  m_atLineStart = ch == '\n';
  return m_target->sputc(ch);
}

int pbuf::sync() {
  return m_target->pubsync();
}

pbuf::int_type pbuf::next() {
  if (m_atLineStart) {
    // The read buffer has exactly the prefix's length, so this compares the whole prefix; on a
    // mismatch the characters read are already consumed from the target.
    if (m_target->sgetn(m_readBuffer.data(), m_prefixLength) < m_prefixLength ||
        m_readBuffer != m_prefix) {
      return traits_type::eof();
    }
    m_atLineStart = false;
  }
  const int_type c = m_target->sbumpc();
  if (traits_type::eq_int_type(c, traits_type::to_int_type('\n'))) m_atLineStart = true;
  return c;
}

pbuf::int_type pbuf::underflow() {
  // One character is kept here, so peeking repeatedly does not advance the target; end-of-file
  // marks it as empty.
  if (traits_type::eq_int_type(m_lookAhead, traits_type::eof())) m_lookAhead = next();
  return m_lookAhead;
}

pbuf::int_type pbuf::uflow() {
  const int_type c = underflow();
  m_lookAhead = traits_type::eof();
  return c;
}

}  // namespace KIV::detail
