#ifndef KIV_DIAGNOSTICS_H
#define KIV_DIAGNOSTICS_H

#include <kiv/export.h>

#include <ostream>

namespace KIV {

class ConfigurationFile;
class DebugManager_impl;

// The process-wide diagnostic settings: four channels, a level per scope and channel, where each
// channel writes, and break levels. Everything the environment (ZEP_KIV_CONFIG, ZEP_KIV_DEBUG,
// ZEP_KIV_TEST, ZEP_KIV_TIME, ZEP_KIV_TRACE) and the configuration file decide is read once, when
// the library is loaded; only the levels of the configuration file are asked at every query.
// Nothing here throws or prints on its own account, and nothing is locked: level setters and the
// first use of a channel's stream must not race with other calls.
class KIV_API DebugManager {
public:
  // The fixed underlying type keeps every int a valid value, so callers may pass any number;
  // values outside 0 to 3 are answered as the documentation of each member says.
  enum Action : int { DebugAction = 0, TestAction = 1, TimeAction = 2, TraceAction = 3 };

  // The one instance, built on the first call (in practice while the library is loaded).
  static DebugManager& getInstance();

  // Flushes and closes the channel files and releases the configuration file.
  ~DebugManager();
  DebugManager(const DebugManager&) = delete;
  DebugManager& operator=(const DebugManager&) = delete;

  // Scope levels. A scope inherits from the names made by cutting it before its last ':', again
  // and again ("a::b" tries "a::b", "a:", "a", then ""), the empty scope standing for all scopes.
  // A level comes from the run-time setters first, then the configuration file (section named
  // after the scope, key named after the channel), then the channel's environment variable;
  // -1 means off. A null scope reads as the empty one.
  //
  // debug/test/trace: true when the channel's environment level is 0 or more, whatever the
  // scope; otherwise whether the scope's level differs from -1.
  bool debug(const char* scope);
  int debugLevel(const char* scope) const;
  // Sets the level of exactly this scope name, which then hides every configuration level of
  // the scope and of the scopes below it. A null scope does nothing.
  void debugLevel(const char* scope, int level);

  bool test(const char* scope);
  int testLevel(const char* scope) const;
  void testLevel(const char* scope, int level);

  bool trace(const char* scope);
  int traceLevel(const char* scope) const;
  void traceLevel(const char* scope, int level);

  // The configuration file's "break" value for exactly this scope name (no inheritance), or -1.
  int breakLevel(const char* scope) const;

  // Whether the configuration file names the channel as a key in any section or its variable
  // holds 0 or more; false outside 0 to 3.
  bool isActive(Action action) const;

  // The channel's stream: standard output, the channel's file (opened, truncating, on first use
  // and named directory + "/" + load time stamp + "_kiv_debug" ... + ".txt"), or for the test,
  // time and trace channels by default the very stream of the debug channel. A file that cannot
  // be created gives a stream that drops its text. Standard output outside 0 to 3.
  std::ostream& out(Action action);

  // The configured output directory as given, or "" (the current working directory).
  const char* directory() const;

private:
  // Takes ownership of config; without one it reads the file that ZEP_KIV_CONFIG names.
  explicit DebugManager(const ConfigurationFile* config = 0);

  DebugManager_impl* m_impl;
};

namespace Core {

// Static facade over DebugManager::getInstance(), and named breakpoints.
struct KIV_API Debug {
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

  // Stops in an attached debugger. Break level 0 of the name, or ZEP_KIV_SPIN equal to it: the
  // thread spins until a debugger moves it on. Otherwise break level 1, or ZEP_KIV_BREAK equal
  // to it: a breakpoint trap (DebugBreak on Windows, SIGTRAP elsewhere), which ends a process
  // that has no debugger. A null name always traps. The variables are read at every call.
  static void breakpoint(const char* name);

  // Only switch the flag; nothing in the library reads it.
  static void on();
  static void off();

private:
  static bool s_debugActive;
};

}  // namespace Core

// An indented call trace on the trace channel: an object writes "name, line: N" and "[ " when
// built and "]" when destroyed, and lines written through out() while it lives are indented two
// spaces deeper. With the trace channel inactive, objects write nothing. One thread at a time;
// no trace may be written after the library's diagnostics have been torn down at exit.
class KIV_API Trace {
public:
  Trace(const char* name, int line);
  ~Trace();
  // A copy would close a bracket that it never opened.
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // The trace channel's activity, asked once and kept.
  static bool isActive();

  // A fresh stream on the trace channel whose lines carry the current indentation. It writes
  // whether or not the channel is active, and stays valid until the next out() (the objects'
  // own lines included) or until the outermost object ends.
  static std::ostream& out();

private:
  static int s_indent;
  static std::ostream* m_out;
};

}  // namespace KIV

#endif
