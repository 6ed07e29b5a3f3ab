#ifndef KIV_TOOLS_KIV_PROGRESS_H
#define KIV_TOOLS_KIV_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <string>

namespace KIV::Tool {

// A progress line on standard error for work that lasts: shown only when standard error is a
// terminal and the work has run for a second already (or the caller expects a long step), at
// most a few times a second, and erased when the work ends.
class Progress {
public:
  explicit Progress(std::string label);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // "label: 12 of 40 MiB" (or "label: 12 MiB" when the total is not known, total 0).
  void bytes(std::uint64_t done, std::uint64_t total);
  // "label: what", for a step that cannot report from within; shown at once when it is
  // expected to be long.
  void step(const std::string& what, bool expectedLong);

private:
  bool due(bool force);
  void show(const std::string& text);

  std::string m_label;
  bool m_terminal;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastShown;
  std::size_t m_shownLength = 0;
};

}  // namespace KIV::Tool

#endif
