// One call of each search on English text of 8 B to 64 MiB, the pattern's only occurrence ending
// the text, so that every search reads all of it: ours as a user calls it (boyerMoore, a Scanner
// built once and searched, a Scanner built for each text) beside what a user would write instead
// (std::string::find, glibc memmem, the standard library's Boyer-Moore-Horspool searcher built
// once, Vectorscan compiled once). And a periodic pattern of 128 KiB to 1 MiB, whose preparation
// was once quadratic.
#include <kiv/search_algorithms.h>

#include "search/search_texts.h"
#include "search/searches.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

using KIV::Bench::Search;
using KIV::Bench::SearchWorkload;

namespace {

const SearchWorkload& workload(std::size_t textSize, std::size_t patternSize) {
  static std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<SearchWorkload>> made;
  std::unique_ptr<SearchWorkload>& entry = made[{textSize, patternSize}];
  if (!entry)
    entry = std::make_unique<SearchWorkload>(
        KIV::Bench::makeWorkloadAtEnd(KIV::Bench::TextKind::English, textSize, patternSize));
  return *entry;
}

using MakeSearch = Search (*)(const SearchWorkload&);

Search scannerPerText(const SearchWorkload&) {
  return [](const SearchWorkload& work) {
    KIV::SearchAlgorithms::Scanner scanner(work.pattern);
    std::size_t position;
    const bool found = scanner.search(work.text, position);
    return KIV::Bench::orSize(found, position, work);
  };
}

Search stringFind(const SearchWorkload&) {
  return [](const SearchWorkload& work) {
    return std::min(work.text.find(work.pattern), work.text.size());
  };
}

// The occurrence ends the text, so the bytes counted are the whole text.
void run(benchmark::State& state, std::size_t textSize, std::size_t patternSize, MakeSearch make) {
  const SearchWorkload& w = workload(textSize, patternSize);
  KIV::Bench::timeSearch(state, w, make(w));
}

const std::pair<const char*, MakeSearch> kImplementations[] = {
    {"kiv-boyerMoore", KIV::Bench::boyerMoore},
    {"kiv-Scanner", KIV::Bench::prebuiltScanner},
    {"kiv-Scanner-per-text", scannerPerText},
    {"std-string-find", stringFind},
    {"memmem", KIV::Bench::memmemSearch},
    {"std-boyer_moore_horspool_searcher", KIV::Bench::horspool},
    {"vectorscan", KIV::Bench::vectorscan},
};

// A pattern of one byte repeated, m of them, in 2m bytes of that byte with another one at m - 1:
// every window but the last m holds all of the pattern but one byte. The preparation of such a
// pattern and its search must stay linear; glibc's memmem beside ours.
void periodicPattern(benchmark::State& state, bool prebuilt) {
  const std::size_t m = static_cast<std::size_t>(state.range(0));
  const std::string pattern(m, 'a');
  std::string text(2 * m, 'a');
  text[m - 1] = 'b';
  for (auto _ : state) {
    std::size_t position = 0;
    bool found;
    if (prebuilt) {
      KIV::SearchAlgorithms::Scanner scanner(pattern);
      found = scanner.search(text, position);
    } else {
      found =
          KIV::SearchAlgorithms::boyerMoore(pattern.data(), m, text.data(), text.size(), position);
    }
    if (!found || position != m) {
      state.SkipWithError("wrong position");
      break;
    }
  }
}

void periodicPatternMemmem(benchmark::State& state) {
  const std::size_t m = static_cast<std::size_t>(state.range(0));
  const std::string pattern(m, 'a');
  std::string text(2 * m, 'a');
  text[m - 1] = 'b';
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.data());
    const void* at = memmem(text.data(), text.size(), pattern.data(), m);
    benchmark::DoNotOptimize(at);
    benchmark::ClobberMemory();
    if (at != text.data() + m) {
      state.SkipWithError("wrong position");
      break;
    }
  }
}

BENCHMARK_CAPTURE(periodicPattern, kiv - boyerMoore, false)
    ->Name("search-periodic-pattern/kiv-boyerMoore")
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(periodicPattern, kiv - Scanner, true)
    ->Name("search-periodic-pattern/kiv-Scanner-per-text")
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(periodicPatternMemmem)
    ->Name("search-periodic-pattern/memmem")
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);

bool registerAll() {
  const std::size_t textSizes[] = {8,       16,      32,       64,       128,      256,
                                   512,     1 << 10, 4 << 10,  16 << 10, 64 << 10, 256 << 10,
                                   1 << 20, 4 << 20, 16 << 20, 64 << 20};
  for (const std::size_t textSize : textSizes) {
    for (const std::size_t patternSize : {4, 8, 16, 30}) {
      if (patternSize > textSize) continue;
      for (const auto& [name, make] : kImplementations) {
        const std::string label = std::string("search-sizes/") + name + "/" +
                                  std::to_string(textSize) + "/" + std::to_string(patternSize);
        benchmark::RegisterBenchmark(label.c_str(),
                                     [textSize, patternSize, make = make](benchmark::State& state) {
                                       run(state, textSize, patternSize, make);
                                     });
      }
    }
  }
  return true;
}

const bool kRegistered = registerAll();

}  // namespace

BENCHMARK_MAIN();
