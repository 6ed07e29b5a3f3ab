#include "progress.h"

#include "console.h"

#include <cstdio>

namespace KIV::Tool {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto quiet = std::chrono::seconds(1);
constexpr auto interval = std::chrono::milliseconds(250);

std::string mebibytes(std::uint64_t bytes) {
  return std::to_string(bytes >> 20);
}

}  // namespace

Progress::Progress(std::string label)
    : m_label(std::move(label)),
      m_terminal(isTerminal(stderr)),
      m_start(Clock::now()),
      m_lastShown(m_start) {}

Progress::~Progress() {
  if (m_shownLength > 0) std::fprintf(stderr, "\r%*s\r", static_cast<int>(m_shownLength), "");
}

void Progress::bytes(std::uint64_t done, std::uint64_t total) {
  if (!due(false)) return;
  show(total > 0 ? mebibytes(done) + " of " + mebibytes(total) + " MiB" : mebibytes(done) + " MiB");
}

void Progress::step(const std::string& what, bool expectedLong) {
  if (due(expectedLong)) show(what);
}

bool Progress::due(bool force) {
  if (!m_terminal) return false;
  const auto now = Clock::now();
  if (!force && (now - m_start < quiet || now - m_lastShown < interval)) return false;
  m_lastShown = now;
  return true;
}

void Progress::show(const std::string& text) {
  const std::string line = m_label + ": " + text;
  const int padding =
      m_shownLength > line.size() ? static_cast<int>(m_shownLength - line.size()) : 0;
  std::fprintf(stderr, "\r%s%*s", line.c_str(), padding, "");
  std::fflush(stderr);
  m_shownLength = line.size();
}

}  // namespace KIV::Tool
