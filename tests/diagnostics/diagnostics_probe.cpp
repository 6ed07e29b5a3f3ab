// Child program of the diagnostics tests: answers the queries given as arguments, one line per
// answer, in one process whose environment and configuration file the test chose. "(null)"
// stands for a null name.
//
//   active N | debug S | debugLevel S | test S | testLevel S | trace S | traceLevel S | break S
//   setDebug S L | setTest S L | setTrace S L | on | off | directory | files
//   stream N (stdout, or stream1, stream2 ... by first appearance) | write N TEXT
//   put N TEXT (no end of line, no flush)
//   setenv NAME VALUE | rewrite PATH TEXT | breakpoint S (prints "break S" before and "returned"
//   after) enter NAME LINE | line TEXT | leave | traceActive
//   site S (the level of a LevelSite for S on the debug channel, one site per name) | siteMacro
//   (KIV_DEBUG_LEVEL("Solver::CG")) | lost N | limitFileSize BYTES (POSIX: larger files fail)
//   bufferLevel S (debugLevel of S copied into one buffer that every call reuses)
#include <kiv/diagnostics.h>

#include "support/child_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <csignal>
#endif

using KIV::DebugManager;
using KIV::Trace;
using KIV::Core::Debug;

namespace {

class Arguments {
public:
  Arguments(int argc, char** argv) : m_argc(argc), m_argv(argv) {}
  bool done() const { return m_next >= m_argc; }
  const char* text() { return m_next < m_argc ? m_argv[m_next++] : ""; }
  const char* name() {
    const char* argument = text();
    return std::strcmp(argument, "(null)") == 0 ? nullptr : argument;
  }
  int number() { return std::atoi(text()); }
  DebugManager::Action channel() { return static_cast<DebugManager::Action>(number()); }

private:
  int m_argc;
  char** m_argv;
  int m_next = 1;
};

std::string streamName(const std::ostream& stream) {
  static std::vector<const std::ostream*> seen;
  if (&stream == &std::cout) return "stdout";
  auto found = std::find(seen.begin(), seen.end(), &stream);
  if (found == seen.end()) found = seen.insert(seen.end(), &stream);
  return "stream" + std::to_string(found - seen.begin() + 1);
}

void listFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().u8string());
  std::sort(names.begin(), names.end());
  for (const std::string& file : names) std::cout << file << ' ';
  std::cout << std::endl;
}

#ifdef _WIN32
// Wine would start its crash debugger for the unhandled breakpoint exception (the override that
// stops it works only from the environment Wine itself was started with); this probe ends at
// once instead, with the exception's code as its status.
LONG WINAPI endOnBreakpoint(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if (code == EXCEPTION_BREAKPOINT) TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_CONTINUE_SEARCH;
}

void endAtABreak() {
  SetUnhandledExceptionFilter(endOnBreakpoint);
}
#else
// A break ends this process by SIGTRAP; no core file is wanted from it.
void endAtABreak() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}
#endif

// Writes that would make a file larger than bytes fail (EFBIG) instead of ending the process.
void limitFileSize(const char* bytes) {
#ifdef _WIN32
  (void)bytes;
  std::cout << "unsupported" << std::endl;
#else
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur =
      std::strcmp(bytes, "none") == 0 ? limit.rlim_max : std::strtoull(bytes, nullptr, 10);
  setrlimit(RLIMIT_FSIZE, &limit);
#endif
}

void breakpoint(const char* argument) {
  std::cout << "break " << (argument != nullptr ? argument : "(null)") << std::endl;
  endAtABreak();
  Debug::breakpoint(argument);
  std::cout << "returned" << std::endl;
}

template <typename T>
void answer(const T& value) {
  std::cout << value << std::endl;
}

void answer(bool value) {
  answer(value ? "true" : "false");
}

}  // namespace

int main(int argc, char** argv) {
  DebugManager& manager = DebugManager::getInstance();
  std::vector<std::unique_ptr<Trace>> traces;
  std::map<std::string, std::unique_ptr<KIV::LevelSite>> sites;
  Arguments a(argc, argv);
  const std::map<std::string, std::function<void()>> commands = {
      {"active",
       [&] {
         answer(manager.isActive(a.channel()));
       }},
      {"debug",
       [&] {
         answer(Debug::debug(a.name()));
       }},
      {"debugLevel",
       [&] {
         answer(Debug::debugLevel(a.name()));
       }},
      {"test",
       [&] {
         answer(Debug::test(a.name()));
       }},
      {"testLevel",
       [&] {
         answer(Debug::testLevel(a.name()));
       }},
      {"trace",
       [&] {
         answer(Debug::trace(a.name()));
       }},
      {"traceLevel",
       [&] {
         answer(Debug::traceLevel(a.name()));
       }},
      {"break",
       [&] {
         answer(manager.breakLevel(a.name()));
       }},
      {"setDebug",
       [&] {
         const char* s = a.name();
         Debug::debugLevel(s, a.number());
       }},
      {"setTest",
       [&] {
         const char* s = a.name();
         Debug::testLevel(s, a.number());
       }},
      {"setTrace",
       [&] {
         const char* s = a.name();
         Debug::traceLevel(s, a.number());
       }},
      {"on",
       [] {
         Debug::on();
       }},
      {"off",
       [] {
         Debug::off();
       }},
      {"directory",
       [&] {
         answer("[" + std::string(manager.directory()) + "]");
       }},
      {"files",
       [] {
         listFiles();
       }},
      {"stream",
       [&] {
         answer(streamName(manager.out(a.channel())));
       }},
      {"write",
       [&] {
         const DebugManager::Action c = a.channel();
         manager.out(c) << a.text() << std::endl;
       }},
      {"put",
       [&] {
         const DebugManager::Action c = a.channel();
         manager.out(c) << a.text();
       }},
      {"setenv",
       [&] {
         const char* v = a.text();
         KIV::Test::setEnvironmentVariable(v, a.text());
       }},
      {"rewrite",
       [&] {
         const char* path = a.text();
         std::ofstream(path, std::ios::binary) << a.text();
       }},
      {"breakpoint",
       [&] {
         breakpoint(a.name());
       }},
      {"enter",
       [&] {
         const char* n = a.name();
         traces.push_back(std::make_unique<Trace>(n, a.number()));
       }},
      {"line",
       [&] {
         Trace::out() << a.text() << std::endl;
       }},
      {"leave",
       [&] {
         traces.pop_back();
       }},
      {"traceActive",
       [] {
         answer(Trace::isActive());
       }},
      {"site",
       [&] {
         const std::string scope = a.text();
         auto& site = sites[scope];
         if (site == nullptr) {
           site = std::make_unique<KIV::LevelSite>(DebugManager::DebugAction,
                                                   sites.find(scope)->first.c_str());
         }
         answer(site->level());
       }},
      {"siteMacro",
       [] {
         answer(KIV_DEBUG_LEVEL("Solver::CG"));
       }},
      {"bufferLevel",
       [&] {
         static char buffer[256];
         std::snprintf(buffer, sizeof buffer, "%s", a.text());
         answer(Debug::debugLevel(buffer));
       }},
      {"lost",
       [&] {
         answer(manager.lostLines(a.channel()));
       }},
      {"limitFileSize",
       [&] {
         limitFileSize(a.text());
       }},
  };
  while (!a.done()) {
    const std::string command = a.text();
    const auto found = commands.find(command);
    if (found == commands.end()) {
      answer("unknown command " + command);
      return 2;
    }
    found->second();
  }
  return 0;
}
