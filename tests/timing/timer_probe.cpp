// Child program of the Timer tests: runs each scenario named on its command line, in order,
// against the one Timer of this process. Only the Timer writes to standard output.
#include <kiv/timing.h>

#include <chrono>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Keeps the processor busy until the process has used the given processor seconds more, as the
// library's own stopwatch counts them: on a loaded machine this takes longer, but it is never
// less work, so the reports it is compared with do not depend on the load.
void spin(double seconds) {
  KIV::Stopwatch watch;
  watch.start();
  volatile unsigned sink = 0;
  for (double cpu = 0, wall = 0; cpu < seconds; watch.getIntervalTime(cpu, wall)) {
    for (int i = 0; i < 100000; ++i) sink = sink + 1;
    watch.stop();
  }
}

const KIV::Timer& timer() {
  return KIV::Timer::getInstance();
}

// Runs the work between a start and a stop of one name. Captures are impossible here, because the
// work is a plain function pointer.
void measure(const char* name, void (*work)()) {
  timer().start(name);
  work();
  timer().stop(name);
}

struct Scenario {
  const char* name;
  void (*run)();
};

const Scenario scenarios[] = {
    {"unknown",
     [] {
       timer().stop("solve");
     }},
    {"busy",
     [] {
       measure("solve", [] { spin(0.25); });
     }},
    {"sleep",
     [] {
       measure("solve", [] { std::this_thread::sleep_for(1500ms); });
     }},
    {"format",
     [] {
       std::cout << std::fixed << std::setprecision(3) << std::setfill('.');
       measure("solve", [] {});
       // Puts the stream's defaults back, since later scenarios of the same process write through
       // the same std::cout.
       std::cout << std::defaultfloat << std::setprecision(6) << std::setfill(' ');
     }},
    {"restart",
     [] {
       timer().start("solve");
       spin(1.1);
       measure("solve", [] {});
     }},
    {"long",
     [] {
       measure("a_timer_name_of_exactly_forty_characters", [] {});
     }},
    {"overlap",
     [] {
       timer().start("a");
       timer().start("b");
       spin(0.1);
       timer().stop("a");
       spin(0.2);
       timer().stop("b");
     }},
    {"running",
     [] {
       timer().start("left running");
     }},
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    bool known = false;
    for (const Scenario& s : scenarios) {
      if (std::strcmp(argv[i], s.name) == 0) {
        s.run();
        known = true;
      }
    }
    // Scenarios named earlier have already run by now; status 2 sets a misspelt name apart from a
    // normal end.
    if (!known) return 2;
  }
  return 0;
}
