#include <kiv/diagnostics.h>

#include "diagnostics/prefix_stream.h"

#include <iostream>
#include <string>

namespace KIV {

int Trace::s_indent = 0;
std::ostream* Trace::m_out = nullptr;

namespace {

// The library's one load-time initialiser: loading the library builds the DebugManager, and
// with it a trace file when the trace channel is configured to write to one.
std::ostream* const s_traceStream = &DebugManager::getInstance().out(DebugManager::TraceAction);

}  // namespace

bool Trace::isActive() {
  static const bool s_active = DebugManager::getInstance().isActive(DebugManager::TraceAction);
  return s_active;
}

std::ostream& Trace::out() {
  delete m_out;
  m_out = new detail::opstream(s_traceStream->rdbuf(),
                               std::string(static_cast<std::size_t>(s_indent), ' '));
  return *m_out;
}

Trace::Trace(const char* name, int line) {
  if (!isActive()) return;
  out() << (name != nullptr ? name : "") << ", line: " << line << std::endl;
  out() << "[ " << std::endl;
  s_indent += 2;
}

Trace::~Trace() {
  if (!isActive()) return;
  s_indent -= 2;
  out() << "]" << std::endl;
  if (s_indent == 0) {
    delete m_out;
    m_out = nullptr;
  }
}

}  // namespace KIV
