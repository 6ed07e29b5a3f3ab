// One line written to a channel's file from 1, 4, 8 and 16 threads at once, against spdlog's
// multi-threaded file sink writing the same text ("%v", so the bytes are the same); with the
// durability option on, against spdlog flushing every line.
//
// The library reads its settings when it is loaded, so the program starts itself once per
// setting: without KIV_BENCH_LINES_FOLDER set, it makes a temporary folder, writes a
// configuration there and runs itself twice (lines buffered, lines flushed), passing its
// arguments on; both peers write their files into that folder, which goes at the end.
#include <kiv/diagnostics.h>

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kFolderVariable = "KIV_BENCH_LINES_FOLDER";

bool flushing() {
  return std::getenv("ZEP_KIV_FLUSH") != nullptr;
}

void kivLine(benchmark::State& state) {
  std::ostream& out = KIV::Core::Debug::debugStream();
  int step = 0;
  for (auto _ : state) out << "solver step " << ++step << ": residual below tolerance\n";
  state.SetItemsProcessed(state.iterations());
}

std::shared_ptr<spdlog::logger> spdlogLogger() {
  static const std::shared_ptr<spdlog::logger> s_logger = [] {
    const std::string path = std::string(std::getenv(kFolderVariable)) + "/spdlog.txt";
    auto logger = spdlog::basic_logger_mt("bench", path, true);
    logger->set_pattern("%v");
    if (flushing()) logger->flush_on(spdlog::level::info);
    return logger;
  }();
  return s_logger;
}

void spdlogLine(benchmark::State& state) {
  spdlog::logger& logger = *spdlogLogger();
  int step = 0;
  for (auto _ : state) logger.info("solver step {}: residual below tolerance", ++step);
  state.SetItemsProcessed(state.iterations());
}

void registerAll() {
  const std::string mode = flushing() ? "flushed" : "buffered";
  for (const int threads : {1, 4, 8, 16}) {
    const std::string suffix = "/" + mode + "/threads:" + std::to_string(threads);
    benchmark::RegisterBenchmark(("line/kiv" + suffix).c_str(), kivLine)
        ->Threads(threads)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("line/spdlog" + suffix).c_str(), spdlogLine)
        ->Threads(threads)
        ->UseRealTime();
  }
}

// Runs this program again with the folder and settings in its environment.
int runChild(char** argv, const std::filesystem::path& folder, bool flush) {
  const pid_t child = fork();
  if (child == 0) {
    setenv(kFolderVariable, folder.c_str(), 1);
    setenv("ZEP_KIV_CONFIG", (folder / "kiv.cfg").c_str(), 1);
    if (flush) setenv("ZEP_KIV_FLUSH", "1", 1);
    execv("/proc/self/exe", argv);
    std::_Exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kFolderVariable) == nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-lines-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::filesystem::path folder = pattern;
    std::ofstream(folder / "kiv.cfg")
        << "debug_out = 2\ndebug_directory = '" << folder.string() << "'\n";
    int status = runChild(argv, folder, false);
    if (status == 0) status = runChild(argv, folder, true);
    std::filesystem::remove_all(folder);
    return status;
  }
  benchmark::Initialize(&argc, argv);
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
