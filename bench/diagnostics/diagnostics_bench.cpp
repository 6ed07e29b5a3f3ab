// Level queries of the diagnostics against spdlog's should_log and glog's VLOG_IS_ON, each asking
// for four scopes in turn; with re-reading on, against one open+read+close of the configuration
// file; and the configuration reader on a 100 MB file against reading its bytes.
//
// The library reads its configuration when it is loaded, so each configuration runs in a process
// of its own: without KIV_BENCH_CONFIGURATION set, the program writes the files into a temporary
// folder of its own and starts itself once per configuration, passing its arguments on (their
// JSON reports, with --benchmark_format=json, merged into one). Within a process, ours and the
// peers run side by side.
#include <kiv/diagnostics.h>

#include "config/configuration_file.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <glog/logging.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scopes asked in turn: one with its own section's parent, one with a section of its own,
// the library's own report scope, and one that falls back on the global section.
const char* const kScopes[4] = {"Solver::CG::Preconditioner", "Mesh::Refine",
                                "Algorithms::KA_identifyPoints", "IO::Reader"};

struct Configuration {
  const char* name;
  bool dynamic;
  int sections;  // beyond the few that the scopes above meet
};

const Configuration kConfigurations[] = {
    {"no_file", false, 0},
    {"static_2000_sections", false, 2000},
    {"dynamic_small", true, 0},
    {"dynamic_2000_sections", true, 2000},
};

// A configuration as a project would write one: a comment heading each group, a debug and a
// trace level per section.
std::string configurationText(const Configuration& c) {
  std::string text = "; diagnostics of the solver suite\n";
  if (c.dynamic) text += "dynamic_configuration = 1\n";
  text += "debug = 0\n[Solver::CG]\ndebug = 2\n[Mesh::Refine]\ndebug = 1\ntrace = 0\n";
  text += "[Algorithms]\ndebug = -1\n";
  char line[96];
  for (int s = 0; s < c.sections; ++s) {
    if (s % 50 == 0) text += "; group " + std::to_string(s / 50) + "\n";
    std::snprintf(line, sizeof line, "[Module%04d::Part%d]\ndebug = %d\ntrace = %d\n", s, s % 7,
                  s % 4, s % 3);
    text += line;
  }
  return text;
}

constexpr std::size_t kLargeBytes = 100000000;

// About 100 MB of distinct sections, each with two levels and a comment: every section line is
// new to the reader, the case where storing costs most.
std::string distinctSections() {
  std::string text;
  text.reserve(kLargeBytes + 128);
  char line[128];
  for (int s = 0; text.size() < kLargeBytes; ++s) {
    std::snprintf(line, sizeof line,
                  "[Application::Module%06d::Component%02d]\ndebug = %d\ntest = %d\n; owner %d\n",
                  s / 16, s % 16, s % 5, s % 3, s % 97);
    text += line;
  }
  return text;
}

// About 100 MB of one project's configuration written again and again, as generated files grow:
// every line replaces a value stored before.
std::string repeatedConfiguration() {
  const std::string once = configurationText(kConfigurations[1]);
  std::string text;
  text.reserve(kLargeBytes + once.size());
  while (text.size() < kLargeBytes) text += once;
  return text;
}

void write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One open+read+close of the file into a buffer kept from call to call, as the reader keeps its.
std::size_t readFile(const char* path, std::string& buffer) {
  const int descriptor = ::open(path, O_RDONLY);
  std::size_t used = 0;
  for (;;) {
    if (used == buffer.size()) buffer.resize(buffer.empty() ? 1 << 16 : 2 * buffer.size());
    const ssize_t got = ::read(descriptor, &buffer[used], buffer.size() - used);
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
  }
  ::close(descriptor);
  return used;
}

void kivDebugLevel(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(KIV::Core::Debug::debugLevel(kScopes[i++ & 3]));
  state.SetItemsProcessed(state.iterations());
}

void kivSite(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    int level;
    switch (i++ & 3) {
      case 0:
        level = KIV_DEBUG_LEVEL("Solver::CG::Preconditioner");
        break;
      case 1:
        level = KIV_DEBUG_LEVEL("Mesh::Refine");
        break;
      case 2:
        level = KIV_DEBUG_LEVEL("Algorithms::KA_identifyPoints");
        break;
      default:
        level = KIV_DEBUG_LEVEL("IO::Reader");
        break;
    }
    benchmark::DoNotOptimize(level);
  }
}

void spdlogShouldLog(benchmark::State& state) {
  std::vector<std::shared_ptr<spdlog::logger>> loggers;
  for (const char* scope : kScopes) {
    loggers.push_back(
        std::make_shared<spdlog::logger>(scope, std::make_shared<spdlog::sinks::null_sink_mt>()));
    loggers.back()->set_level(spdlog::level::info);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(loggers[i++ & 3]->should_log(spdlog::level::debug));
  }
}

void glogVlogIsOn(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    bool on;
    switch (i++ & 3) {
      case 0:
        on = VLOG_IS_ON(2);
        break;
      case 1:
        on = VLOG_IS_ON(1);
        break;
      case 2:
        on = VLOG_IS_ON(3);
        break;
      default:
        on = VLOG_IS_ON(0);
        break;
    }
    benchmark::DoNotOptimize(on);
  }
}

void readConfigurationFile(benchmark::State& state, const char* path) {
  std::string buffer;
  for (auto _ : state) benchmark::DoNotOptimize(readFile(path, buffer));
}

// Resident memory of this process, in MB.
double residentMegabytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

void kivReader(benchmark::State& state, const std::string& path) {
  double held = 0;
  for (auto _ : state) {
    const double before = residentMegabytes();
    const KIV::detail::ConfigurationFile file(path);
    if (!file.isValid()) state.SkipWithError("the file was not accepted");
    held = residentMegabytes() - before;
  }
  // What the object holds once read, the file's bytes not among it.
  state.counters["held_MB"] = held;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void readerReadFile(benchmark::State& state, const std::string& path) {
  std::string buffer;
  std::size_t bytes = 0;
  for (auto _ : state) bytes = readFile(path.c_str(), buffer);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// A file of which every version names a section of its own (a run number) and drops the one
// before, read again after `versions` earlier versions: what a reading costs against the history
// of removed lines behind it.
void kivRereadAfterVersions(benchmark::State& state, const std::string& folder) {
  const std::string path = folder + "/versions.cfg";
  const auto version = [](std::int64_t n) {
    return "dynamic_configuration = 1\ndebug = 1\n[Run" + std::to_string(n) +
           "]\ndebug = 2\n[Solver]\ndebug = " + std::to_string(n % 4) + "\n";
  };
  write(path, version(0));
  const KIV::detail::ConfigurationFile file(path);
  std::int64_t n = 0;
  while (n < state.range(0)) {
    write(path, version(++n));
    file.reread();
  }
  for (auto _ : state) {
    state.PauseTiming();
    write(path, version(++n));
    state.ResumeTiming();
    int level = 0;
    file.getValue("Solver", "debug", level);
    benchmark::DoNotOptimize(level);
  }
}

void registerQueries(const std::string& configuration, const char* file) {
  using benchmark::RegisterBenchmark;
  // Re-reading: queries on 1, 4 and 8 threads at once, each thread asking in turn.
  if (file != nullptr) {
    RegisterBenchmark(("level_query/kiv_debugLevel/" + configuration).c_str(), kivDebugLevel)
        ->Threads(1)
        ->Threads(4)
        ->Threads(8)
        ->UseRealTime();
  } else {
    RegisterBenchmark(("level_query/kiv_debugLevel/" + configuration).c_str(), kivDebugLevel);
  }
  RegisterBenchmark(("level_query/kiv_site/" + configuration).c_str(), kivSite);
  RegisterBenchmark(("level_query/spdlog_should_log/" + configuration).c_str(), spdlogShouldLog);
  RegisterBenchmark(("level_query/glog_VLOG_IS_ON/" + configuration).c_str(), glogVlogIsOn);
  if (file != nullptr) {
    RegisterBenchmark(("level_query/read_file/" + configuration).c_str(), readConfigurationFile,
                      file);
  }
}

int runChild(int argc, char** argv, const char* configuration) {
  google::InitGoogleLogging(argv[0]);
  // As --vmodule would: this file at 2, among others.
  google::SetVLOGLevel("diagnostics_bench", 2);
  for (int m = 0; m < 20; ++m) google::SetVLOGLevel(("module" + std::to_string(m)).c_str(), 1);
  const char* file = std::getenv("ZEP_KIV_CONFIG");
  if (std::strcmp(configuration, "reader") == 0) {
    for (const char* kind : {"distinct_sections", "repeated_configuration"}) {
      const std::string large = std::string(std::getenv("KIV_BENCH_LARGE_FILES")) + "/" + kind;
      benchmark::RegisterBenchmark(
          ("reader/kiv_ConfigurationFile/100MB_" + std::string(kind)).c_str(), kivReader, large)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("reader/read_file/100MB_" + std::string(kind)).c_str(),
                                   readerReadFile, large)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("reread/kiv_ConfigurationFile/after_versions",
                                 kivRereadAfterVersions,
                                 std::string(std::getenv("KIV_BENCH_LARGE_FILES")))
        ->Arg(10)
        ->Arg(1000)
        ->Arg(100000)
        // A fixed count: the versions before are written anew for every run of the case.
        ->Iterations(300)
        ->Unit(benchmark::kMicrosecond);
  } else {
    const bool dynamic = std::strstr(configuration, "dynamic") != nullptr;
    registerQueries(configuration, dynamic ? file : nullptr);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Runs this program for one configuration; with output given, its standard output goes there
// instead of to ours.
int runIn(const std::string& configuration, const std::string& file, const std::string& folder,
          char** argv, std::string* output) {
  std::fflush(stdout);
  int pipeEnds[2] = {-1, -1};
  if (output != nullptr && ::pipe(pipeEnds) != 0) return 1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (output != nullptr) ::dup2(pipeEnds[1], 1);
    ::setenv("KIV_BENCH_CONFIGURATION", configuration.c_str(), 1);
    ::setenv("KIV_BENCH_LARGE_FILES", folder.c_str(), 1);
    if (file.empty()) {
      ::unsetenv("ZEP_KIV_CONFIG");
    } else {
      ::setenv("ZEP_KIV_CONFIG", file.c_str(), 1);
    }
    ::execv("/proc/self/exe", argv);
    std::_Exit(127);
  }
  if (output != nullptr) {
    ::close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
      output->append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The JSON reports of several runs as one, as bench/compare.py reads them: the first report's
// context, and the cases of every report.
std::string mergedJson(const std::vector<std::string>& reports) {
  const std::string key = "\"benchmarks\": [";
  std::string merged;
  for (const std::string& report : reports) {
    const std::size_t open = report.find(key);
    const std::size_t close = report.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string cases = report.substr(open + key.size(), close - open - key.size());
    if (cases.find('{') == std::string::npos) continue;
    merged += merged.empty() ? report.substr(0, open + key.size()) : ",";
    merged += cases;
  }
  return merged.empty() ? merged : merged + "]\n}\n";
}

bool asksForJson(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--benchmark_format=json") == 0) return true;
  }
  return false;
}

int runEveryConfiguration(int argc, char** argv) {
  const std::string pattern =
      (std::filesystem::temp_directory_path() / "kiv-bench-diagnostics-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) return 1;
  const std::filesystem::path directory(name.data());
  write(directory / "distinct_sections", distinctSections());
  write(directory / "repeated_configuration", repeatedConfiguration());
  const bool json = asksForJson(argc, argv);
  std::vector<std::string> reports(std::size(kConfigurations) + 1);
  int status = 0;
  for (std::size_t c = 0; c < std::size(kConfigurations); ++c) {
    const Configuration& configuration = kConfigurations[c];
    std::string file;
    if (configuration.sections > 0 || configuration.dynamic) {
      file = (directory / (std::string(configuration.name) + ".cfg")).string();
      write(file, configurationText(configuration));
    }
    status |=
        runIn(configuration.name, file, directory.string(), argv, json ? &reports[c] : nullptr);
  }
  status |= runIn("reader", "", directory.string(), argv, json ? &reports.back() : nullptr);
  std::filesystem::remove_all(directory);
  if (json) std::fputs(mergedJson(reports).c_str(), stdout);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const char* configuration = std::getenv("KIV_BENCH_CONFIGURATION");
  return configuration != nullptr ? runChild(argc, argv, configuration)
                                  : runEveryConfiguration(argc, argv);
}
