// Child program of the child-process tests: "env NAME" prints a variable, "cwd" prints whether
// a file named marker exists here, "exit N" ends with status N, "sleep" never ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "env") == 0 && i + 1 < argc) {
      const char* value = std::getenv(argv[++i]);
      std::printf("%s\n", value != nullptr ? value : "(unset)");
    } else if (std::strcmp(argv[i], "cwd") == 0) {
      std::FILE* marker = std::fopen("marker", "r");
      std::printf("%s\n", marker != nullptr ? "marker found" : "no marker");
      if (marker != nullptr) std::fclose(marker);
    } else if (std::strcmp(argv[i], "exit") == 0 && i + 1 < argc) {
      std::fflush(stdout);
      return std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "sleep") == 0) {
      std::fflush(stdout);
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    } else {
      std::printf("%s\n", argv[i]);
    }
  }
  return 0;
}
