#ifndef KIV_DIAGNOSTICS_H
#define KIV_DIAGNOSTICS_H

/// @file
/// Diagnostics: channels with levels per scope, breakpoints and call traces.

#include <kiv/export.h>

#include <atomic>
#include <cstdint>
#include <ostream>

namespace KIV {

namespace detail {
class ConfigurationFile;
struct LevelProtocol;
}  // namespace detail
class DebugManager_impl;

/// The process-wide diagnostic settings: four channels, a level per scope and channel, where each
/// channel writes, and break levels. Everything the environment (ZEP_KIV_CONFIG, ZEP_KIV_DEBUG,
/// ZEP_KIV_TEST, ZEP_KIV_TIME, ZEP_KIV_TRACE, ZEP_KIV_FLUSH) and the configuration file decide is
/// read once, when the library is loaded; only the levels of the configuration file are asked at
/// every query. Nothing here throws (except allocation) or prints on its own account.
///
/// Threads: every member may be called on any number of threads at once. Level queries, setters
/// and readings of a re-read configuration file never see one another half done; a channel's file
/// is opened once. A query answers from a cache of scope levels that every setter and every
/// change of the file's levels empties, so the answers are those of asking every source anew.
/// The stream of a channel's file may be written by any number of threads at once, in any of the
/// usual ways (<< chains, write, flush): each thread gathers its own line, and every line it
/// completes reaches the file whole, exactly once and in the thread's order, as do the library's
/// own reports, Timer and Trace lines. The stream's formatting state (flags, precision, fill,
/// width) is shared: set it before threads write, or compose apart. Standard output is
/// std::cout itself: the library writes each of its lines there in one piece, and a caller's
/// text there is as whole as std::cout makes it.
class KIV_API DebugManager {
public:
  /// The fixed underlying type keeps every int a valid value, so callers may pass any number;
  /// values outside 0 to 3 are answered as the documentation of each member says.
  enum Action : int {
    DebugAction = 0,  ///< The debug channel.
    TestAction = 1,   ///< The test channel.
    TimeAction = 2,   ///< The time channel, which the timers report on.
    TraceAction = 3   ///< The trace channel, which Trace writes on.
  };

  /// The one instance, built on the first call (in practice while the library is loaded).
  static DebugManager& getInstance();

  /// Flushes and closes the channel files and releases the configuration file.
  ~DebugManager();
  DebugManager(const DebugManager&) = delete;
  DebugManager& operator=(const DebugManager&) = delete;

  ///@{
  /// Scope levels. A scope inherits from the names made by cutting it before its last ':', again
  /// and again ("a::b" tries "a::b", "a:", "a", then ""), the empty scope standing for all scopes.
  /// A level comes from the run-time setters first, then the configuration file (section named
  /// after the scope, key named after the channel), then the channel's environment variable;
  /// -1 means off. A null scope reads as the empty one.
  ///
  /// debug/test/trace: true when the channel's environment level is 0 or more, whatever the
  /// scope; otherwise whether the scope's level differs from -1.
  ///
  /// debugLevel/testLevel/traceLevel with a level: sets the level of exactly this scope name,
  /// which then hides every configuration level of the scope and of the scopes below it. A null
  /// scope does nothing.
  bool debug(const char* scope);
  int debugLevel(const char* scope) const;
  void debugLevel(const char* scope, int level);

  bool test(const char* scope);
  int testLevel(const char* scope) const;
  void testLevel(const char* scope, int level);

  bool trace(const char* scope);
  int traceLevel(const char* scope) const;
  void traceLevel(const char* scope, int level);
  ///@}

  /// The configuration file's "break" value for exactly this scope name (no inheritance), or -1.
  int breakLevel(const char* scope) const;

  /// Whether the configuration file names the channel as a key in any section or its variable
  /// holds 0 or more; false outside 0 to 3.
  bool isActive(Action action) const;

  /// The channel's stream: standard output, the channel's file (opened, truncating, on first use
  /// and named directory + "/" + load time stamp + "_kiv_debug" ... + ".txt"), or for the test,
  /// time and trace channels by default the very stream of the debug channel. A file that cannot
  /// be created gives a stream in a failed state that drops its text. A file that refuses text
  /// later (a full disk) loses those lines, counted by lostLines, and takes the next line once
  /// writing works again, after a line "[kiv] N lines lost here: writing to this file failed".
  /// A line ended by '\n' joins the file's buffer whole; text reaches the file when the writer
  /// flushes (std::endl, std::flush), when 4 KiB have gathered, and at the latest when the
  /// library is unloaded at a normal end of the process; a process that ends abnormally loses
  /// what was not flushed, unless the file's "debug_flush" or ZEP_KIV_FLUSH is 1, which writes
  /// every completed line to the file at once. Text not ended by '\n' waits in the thread's own
  /// line until a '\n', a flush or the thread's end hands it on as it is (so another thread's line
  /// may follow it on the same line of the file). Standard output outside 0 to 3.
  std::ostream& out(Action action);

  /// The number of lines that the channel's file lost because writing to it failed; 0 when the
  /// channel writes to standard output or its file was not opened yet.
  std::uint64_t lostLines(Action action) const;

  /// The configured output directory as given, or "" (the current working directory).
  const char* directory() const;

private:
  /// Takes ownership of config; without one it reads the file that ZEP_KIV_CONFIG names.
  explicit DebugManager(const detail::ConfigurationFile* config = 0);

  DebugManager_impl* m_impl;
};

/// A level query for one call site on a hot path, made through the macros below. The first call
/// asks DebugManager like debugLevel(scope) (testLevel, traceLevel) and keeps the answer; later
/// calls answer with one load and compare for as long as no level setter has run and no reading of
/// the configuration file has changed it, and ask anew after that. While the configuration file is
/// read again before every query ("dynamic_configuration = 1"), every call asks anew. Safe on any
/// number of threads at once.
///
///   if (KIV_DEBUG_LEVEL("Solver::CG") >= 2) Core::Debug::debugStream() << ... << std::endl;
class KIV_API LevelSite {
public:
  /// channel is DebugAction, TestAction or TraceAction (any other value asks the debug channel);
  /// scope must stay valid and unchanged while the site lives.
  constexpr LevelSite(DebugManager::Action channel, const char* scope) noexcept
      : m_channel(channel), m_scope(scope), m_cached(0) {}

  /// The scope's level on the channel, as DebugManager would answer it now. The stamp's rule is
  /// detail::LevelProtocol's (src/diagnostics/level_site.h).
  int level() const {
    const std::uint64_t cached = m_cached.load(std::memory_order_acquire);
    if ((cached >> 32) == s_generation.load(std::memory_order_acquire)) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(cached));
    }
    return refresh();
  }

private:
  friend struct detail::LevelProtocol;

  int refresh() const;

  /// The count of changes to the levels (see detail::LevelProtocol).
  static std::atomic<std::uint64_t> s_generation;

  DebugManager::Action m_channel;
  const char* m_scope;
  /// The stamp of the answer (the count it was taken at) above its level.
  mutable std::atomic<std::uint64_t> m_cached;
};

///@{
/// The level of a scope named by a string literal, on the debug, test or trace channel, asked
/// once per call site and kept while nothing changes (see LevelSite).
#define KIV_DEBUG_LEVEL(scope) KIV_LEVEL_AT_SITE_(::KIV::DebugManager::DebugAction, scope)
#define KIV_TEST_LEVEL(scope) KIV_LEVEL_AT_SITE_(::KIV::DebugManager::TestAction, scope)
#define KIV_TRACE_LEVEL(scope) KIV_LEVEL_AT_SITE_(::KIV::DebugManager::TraceAction, scope)
///@}

/// The "" around the scope admit a string literal only, which lives as long as the site.
#define KIV_LEVEL_AT_SITE_(channel, scope)                            \
  ([]() -> int {                                                      \
    static const ::KIV::LevelSite kivLevelSite(channel, "" scope ""); \
    return kivLevelSite.level();                                      \
  }())

namespace Core {

/// Static facade over DebugManager::getInstance(), and named breakpoints.
struct KIV_API Debug {
  ///@{
  /// The member of the same name of DebugManager::getInstance(); the four streams are its out()
  /// of the debug, test, time and trace channels.
  static bool debug(const char* scope);
  static int debugLevel(const char* scope);
  static void debugLevel(const char* scope, int level);
  static std::ostream& debugStream();

  static bool test(const char* scope);
  static int testLevel(const char* scope);
  static void testLevel(const char* scope, int level);
  static std::ostream& testStream();

  static std::ostream& timeStream();

  static bool trace(const char* scope);
  static int traceLevel(const char* scope);
  static void traceLevel(const char* scope, int level);
  static std::ostream& traceStream();
  ///@}

  /// Stops in an attached debugger. Break level 0 of the name, or ZEP_KIV_SPIN equal to it: the
  /// thread spins until a debugger moves it on. Otherwise break level 1, or ZEP_KIV_BREAK equal
  /// to it: a breakpoint trap (DebugBreak on Windows, SIGTRAP elsewhere), which ends a process
  /// that has no debugger. A null name always traps. The variables are read at every call.
  static void breakpoint(const char* name);

  ///@{
  /// Only switch the flag; nothing in the library reads it. Atomic: any thread may switch it.
  static void on();
  static void off();
  ///@}

private:
  static std::atomic<bool> s_debugActive;
};

}  // namespace Core

/// An indented call trace on the trace channel: an object writes "name, line: N" and "[ " when
/// built and "]" when destroyed, and lines written through out() while it lives are indented two
/// spaces deeper. With the trace channel inactive, objects write nothing. Each thread has its own
/// indentation and its own out() stream, and every line reaches the channel whole; no trace may
/// be written after the library's diagnostics have been torn down at exit.
class KIV_API Trace {
public:
  /// With the channel active: writes "name, line: N" and "[ ", and indents what follows.
  Trace(const char* name, int line);
  /// With the channel active: takes the indentation back and writes "]".
  ~Trace();
  ///@{
  /// A copy would close a bracket that it never opened.
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  ///@}

  /// The trace channel's activity, asked once and kept.
  static bool isActive();

  /// A fresh stream of the calling thread on the trace channel whose lines carry the thread's
  /// current indentation. It writes whether or not the channel is active, and stays valid until
  /// the thread's next out() (its objects' own lines do not end it) or until its outermost
  /// object ends.
  static std::ostream& out();

private:
  ///@{
  /// Exported names of version 1.0, kept for its ABI and no longer used: each thread's
  /// indentation and stream are its own.
  static int s_indent;
  static std::ostream* m_out;
  ///@}
};

}  // namespace KIV

#endif
