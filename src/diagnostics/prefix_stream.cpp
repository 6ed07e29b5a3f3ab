#include "diagnostics/prefix_stream.h"

namespace KIV::detail {

// The base is built before the buffer it writes through, so it starts without one.
opstream::opstream(std::streambuf* target, const std::string& prefix)
    : std::ostream(nullptr), m_buffer(target, prefix) {
  rdbuf(&m_buffer);
}

}  // namespace KIV::detail
