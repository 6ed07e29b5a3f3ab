#include <kiv/diagnostics.h>

#include "diagnostics/line_prefix.h"
#include "diagnostics/per_thread.h"
#include "diagnostics/prefix_stream.h"
#include "diagnostics/report.h"
#include "diagnostics/thread_lines.h"

#include <iostream>
#include <memory>
#include <string>

namespace KIV {

int Trace::s_indent = 0;
std::ostream* Trace::m_out = nullptr;

namespace {

// The library's one load-time initialiser: loading the library builds the DebugManager, and
// with it a trace file when the trace channel is configured to write to one.
std::ostream* const s_traceStream = &DebugManager::getInstance().out(DebugManager::TraceAction);

// Each thread's depth of trace objects, and its stream of indented lines.
thread_local int t_indent = 0;
using TraceOut = detail::PerThread<std::unique_ptr<detail::opstream>>;

// Where the indented lines go: a channel file takes every thread's lines whole on its own;
// standard output, which would take them a character at a time, through a line gatherer.
std::streambuf* traceTarget() {
  static detail::ThreadLines s_standardOutput(std::cout.rdbuf(), false);
  return s_traceStream == &std::cout ? &s_standardOutput : s_traceStream->rdbuf();
}

// Writes one line of the object's own at the thread's indentation, in one piece.
void writeLine(const std::string& text) {
  detail::writeWhole(*s_traceStream,
                     std::string(static_cast<std::size_t>(t_indent), ' ') + text + '\n');
}

}  // namespace

bool Trace::isActive() {
  static const bool s_active = DebugManager::getInstance().isActive(DebugManager::TraceAction);
  return s_active;
}

std::ostream& Trace::out() {
  std::unique_ptr<detail::opstream>& out = TraceOut::get();
  out = std::make_unique<detail::opstream>(traceTarget(),
                                           std::string(static_cast<std::size_t>(t_indent), ' '));
  return *out;
}

Trace::Trace(const char* name, int line) {
  if (!isActive()) return;
  writeLine((name != nullptr ? name : "") + std::string(", line: ") + std::to_string(line));
  writeLine("[ ");
  t_indent += 2;
  detail::LineScope::enter(name);
}

Trace::~Trace() {
  if (!isActive()) return;
  detail::LineScope::leave();
  t_indent -= 2;
  writeLine("]");
  if (t_indent != 0) return;
  if (std::unique_ptr<detail::opstream>* out = TraceOut::find()) out->reset();
}

}  // namespace KIV
