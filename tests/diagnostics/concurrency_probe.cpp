// Child program of the concurrency test: the diagnostics used from many threads at once while
// the configuration file is replaced. Prints "ok" and ends with 0 when every answer it saw was
// one that some version of the file gives; otherwise prints what was wrong and ends with 1.
//
//   identifyOnce | orderOnce: one report of each kind, to learn their texts
//   stress PATH VERSIONS: queries, setters, a writer replacing PATH by versions 2 to VERSIONS
//     (each "[Solver] debug = N"), reports, and first uses of the test channel's file
//   lines ROLES ROUNDS: one thread per letter of ROLES, each ROUNDS times: w one write of
//     "write T R\n" on the debug stream; c "chain T R" by a << chain ending in '\n', std::endl
//     or '\n' and flush in turn; m Timer start and stop of "mT"; t a Trace "tT" at line R with
//     the line "in T R" inside; r a report of each kind. Ends with _Exit after the last round
//     when the argument after ROUNDS is "kill".
#include <kiv/diagnostics.h>
#include <kiv/mesh_algorithms.h>
#include <kiv/timing.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using KIV::DebugManager;

namespace {

constexpr int kReports = 40;
constexpr int kSetLevels = 100;

std::string version(int n) {
  return "dynamic_configuration = 1\ndebug_out = 2\ntest_out = 2\n[Solver]\ndebug = " +
         std::to_string(n) + "\n[Algorithms]\ndebug = 1\n";
}

void identifyPair() {
  double set1[] = {0, 0, 0, 1, 0, 0};
  double set2[] = {1, 0, 0, 0, 0, 0};
  int matched = 0;
  std::vector<int> map;
  KIV::MeshAlgorithms::identifyPoints(2, set1, 2, set2, matched, map);
}

void orderTriple() {
  double points[] = {0, 0, 5, 0, 0, 1, 0, 0, 3};
  std::vector<int> order;
  KIV::MeshAlgorithms::orderVertices(3, points, 2, order);
}

// Windows refuses to replace a file while another thread has it open for reading; a writer there
// tries again.
bool replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (int attempt = 0; attempt < 10000; ++attempt) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (!error) return true;
    std::this_thread::yield();
  }
  return false;
}

class Problems {
public:
  void add(const std::string& what) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_seen.insert(what).second) std::cout << what << std::endl;
  }
  bool any() const { return !m_seen.empty(); }

private:
  std::mutex m_lock;
  std::set<std::string> m_seen;
};

int stress(const std::string& path, int versions) {
  DebugManager& manager = DebugManager::getInstance();
  Problems problems;
  std::atomic<bool> written{false};
  std::vector<std::thread> threads;
  const auto check = [&](const char* what, int level, int low, int high) {
    if (level < low || level > high) problems.add(std::string(what) + " " + std::to_string(level));
  };
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      while (!written.load()) {
        check("debugLevel", manager.debugLevel("Solver::CG::inner"), 1, versions);
        check("site", KIV_DEBUG_LEVEL("Solver::CG"), 1, versions);
        check("testLevel", manager.testLevel("Setter::s::x"), -1, kSetLevels - 1);
        if (!manager.debug("Solver")) problems.add("debug off");
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; !written.load(); ++round) {
        manager.testLevel("Setter::s", round % kSetLevels);
      }
    });
  }
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int r = 0; r < kReports; ++r) {
        identifyPair();
        orderTriple();
      }
    });
  }
  std::atomic<std::ostream*> testStreams[2] = {};
  for (auto& stream : testStreams) {
    threads.emplace_back([&] { stream = &manager.out(DebugManager::TestAction); });
  }
  // Replaced the safe way: the new text is written in full under another name first.
  const std::filesystem::path next = path + ".next";
  for (int n = 2; n <= versions; ++n) {
    std::ofstream(next, std::ios::binary) << version(n);
    if (!replace(next, path)) problems.add("cannot replace the file");
  }
  written = true;
  for (std::thread& thread : threads) thread.join();
  if (testStreams[0].load() != testStreams[1].load()) problems.add("two test streams");
  check("last level", manager.debugLevel("Solver"), versions, versions);
  if (manager.lostLines(DebugManager::DebugAction) != 0) problems.add("lines lost");
  if (problems.any()) return 1;
  std::cout << "ok" << std::endl;
  return 0;
}

void writeRole(char role, int thread, int rounds) {
  std::ostream& out = KIV::Core::Debug::debugStream();
  const std::string name = std::string(1, role) + std::to_string(thread);
  for (int r = 0; r < rounds; ++r) {
    switch (role) {
      case 'w': {
        const std::string line = "write " + std::to_string(thread) + ' ' + std::to_string(r) + '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        break;
      }
      case 'c':
        out << "chain " << thread << ' ' << r;
        if (r % 3 == 0) out << '\n';
        if (r % 3 == 1) out << std::endl;
        if (r % 3 == 2) out << '\n' << std::flush;
        break;
      case 'm':
        KIV::Timer::getInstance().start(name.c_str());
        KIV::Timer::getInstance().stop(name.c_str());
        break;
      case 't': {
        const KIV::Trace trace(name.c_str(), r);
        KIV::Trace::out() << "in " << thread << ' ' << r << '\n';
        break;
      }
      default:
        identifyPair();
        orderTriple();
    }
  }
}

int writeLines(const std::string& roles, int rounds, bool kill) {
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < roles.size(); ++t) {
    threads.emplace_back(writeRole, roles[t], static_cast<int>(t), rounds);
  }
  for (std::thread& thread : threads) thread.join();
  if (kill) std::_Exit(0);
  return DebugManager::getInstance().lostLines(DebugManager::DebugAction) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "identifyOnce") {
    identifyPair();
  } else if (mode == "orderOnce") {
    orderTriple();
  } else if (mode == "stress" && argc == 4) {
    return stress(argv[2], std::atoi(argv[3]));
  } else if (mode == "lines" && argc >= 4) {
    return writeLines(argv[2], std::atoi(argv[3]), argc > 4 && std::strcmp(argv[4], "kill") == 0);
  } else {
    std::cout
        << "usage: identifyOnce | orderOnce | stress PATH VERSIONS | lines ROLES ROUNDS [kill]"
        << std::endl;
    return 2;
  }
  return 0;
}
