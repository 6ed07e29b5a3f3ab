#ifndef KIV_SRC_DIAGNOSTICS_PREFIX_STREAM_H
#define KIV_SRC_DIAGNOSTICS_PREFIX_STREAM_H

#include "diagnostics/prefix_buffer.h"

#include <ostream>
#include <string>

namespace KIV::detail {

// An output stream whose every line begins with a prefix, written through to target.
class opstream : public std::ostream {
public:
  opstream(std::streambuf* target, const std::string& prefix);

private:
  pbuf m_buffer;
};

}  // namespace KIV::detail

#endif
