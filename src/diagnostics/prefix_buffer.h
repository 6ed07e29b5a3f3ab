#ifndef KIV_SRC_DIAGNOSTICS_PREFIX_BUFFER_H
#define KIV_SRC_DIAGNOSTICS_PREFIX_BUFFER_H

#include <streambuf>
#include <string>

namespace KIV::detail {

// A stream buffer that puts a prefix before every line written to its target, and on input
// expects that prefix before every line and strips it. It holds no buffer of its own, so each
// character reaches the target as it is written, and the prefix is written only when a line's
// first character arrives.
class pbuf : public std::streambuf {
public:
  // target is not owned and must outlive the buffer.
  pbuf(std::streambuf* target, const std::string& prefix);
  pbuf(const pbuf&) = delete;
  pbuf& operator=(const pbuf&) = delete;

protected:
  int_type overflow(int_type c) override;
  int_type underflow() override;
  int_type uflow() override;
  int sync() override;

private:
  // The next character of the target, past the prefix at a line start; end-of-file when the
  // target ends or a line does not begin with the prefix.
  int_type next();

  std::streambuf* m_target;
  std::string m_prefix;
  std::streamsize m_prefixLength;
  bool m_atLineStart;
  int_type m_lookAhead;
  std::string m_readBuffer;
};

}  // namespace KIV::detail

#endif
