#ifndef KIV_TOOLS_KIV_PROGRESS_H
#define KIV_TOOLS_KIV_PROGRESS_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace KIV::Tool {

// The progress line of a command on standard error: "kiv find: big.txt: 42%". Shown only when
// standard error is a terminal, once the command has run for a second (KIV_PROGRESS_DELAY, in
// seconds, sets another wait), at most a few times a second, cut to the terminal's width, and
// erased before any result or message is printed and when the command ends.
class Progress {
public:
  explicit Progress(std::string label);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Starts a phase of total units ("reading a.xyz"); advance() then gives the units done, shown
  // as a percentage (total 0: the phase's size is not known, and the units are bytes, shown in
  // MiB).
  void phase(std::string what, std::uint64_t total);
  void advance(std::uint64_t done);

  // Runs work that cannot report from within (a call of the library), the phase shown with the
  // seconds it has taken so far.
  template <class Work>
  void during(std::string what, Work&& work) {
    Ticker ticker(*this, std::move(what));
    work();
  }

  // Erases the line, if one is shown; called before anything else is printed.
  void clear();

private:
  class Ticker {
  public:
    Ticker(Progress& progress, std::string what);
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

  private:
    void run();

    Progress& m_progress;
    std::string m_what;
    std::chrono::steady_clock::time_point m_start;
    bool m_stop = false;
    std::condition_variable m_wake;
    std::thread m_thread;
  };

  bool due();
  void show(const std::string& text);

  std::string m_label;
  bool m_terminal;
  std::chrono::steady_clock::duration m_delay;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastShown;
  std::string m_what;
  std::uint64_t m_total = 0;
  std::size_t m_shownColumns = 0;
  std::mutex m_mutex;
};

// Erases the progress line of the command running, if any.
void clearProgress();

}  // namespace KIV::Tool

#endif
