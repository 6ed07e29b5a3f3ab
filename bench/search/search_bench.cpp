// First occurrence of a pattern placed once near the end of 64 MiB: ours beside glibc memmem,
// the standard library's searchers and std::string_view::find.
#include <kiv/search_algorithms.h>

#include "search/search_texts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

using KIV::Bench::SearchWorkload;
using KIV::Bench::TextKind;

namespace {

constexpr std::size_t kTextSize = std::size_t{64} << 20;
constexpr std::size_t kChunkSize = std::size_t{64} << 10;

// Benchmarks run in the order they are registered, so one workload at a time is enough.
const SearchWorkload& workload(TextKind kind, std::size_t patternSize) {
  static std::unique_ptr<SearchWorkload> current;
  static TextKind currentKind;
  static std::size_t currentSize = 0;
  if (!current || currentKind != kind || currentSize != patternSize) {
    current.reset();
    current =
        std::make_unique<SearchWorkload>(KIV::Bench::makeWorkload(kind, kTextSize, patternSize));
    currentKind = kind;
    currentSize = patternSize;
  }
  return *current;
}

// The position a search reports, or the text's size when it finds nothing.
using Search = std::function<std::size_t(const SearchWorkload&)>;
using MakeSearch = std::function<Search(const SearchWorkload&)>;

void run(benchmark::State& state, TextKind kind, std::size_t patternSize, const MakeSearch& make) {
  const SearchWorkload& w = workload(kind, patternSize);
  const Search search = make(w);
  for (auto _ : state) {
    const std::size_t position = search(w);
    benchmark::DoNotOptimize(position);
    if (position != w.position) {
      state.SkipWithError("wrong position");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(w.position + patternSize));
}

std::size_t orSize(bool found, std::size_t position, const SearchWorkload& w) {
  return found ? position : w.text.size();
}

template <class Searcher>
MakeSearch standardSearcher() {
  return [](const SearchWorkload& w) -> Search {
    auto searcher = std::make_shared<Searcher>(w.pattern.begin(), w.pattern.end());
    return [searcher](const SearchWorkload& work) {
      return static_cast<std::size_t>(std::search(work.text.begin(), work.text.end(), *searcher) -
                                      work.text.begin());
    };
  };
}

const std::pair<const char*, MakeSearch> kImplementations[] = {
    {"kiv-Scanner",
     [](const SearchWorkload& w) -> Search {
       auto scanner = std::make_shared<KIV::SearchAlgorithms::Scanner>(w.pattern);
       return [scanner](const SearchWorkload& work) {
         std::size_t position;
         const bool found = scanner->search(work.text, position);
         return orSize(found, position, work);
       };
     }},
    {"kiv-IncrementalScanner",
     [](const SearchWorkload& w) -> Search {
       auto scanner = std::make_shared<KIV::SearchAlgorithms::IncrementalScanner>(w.pattern);
       return [scanner](const SearchWorkload& work) {
         scanner->reset();
         std::size_t position;
         for (std::size_t at = 0; at < work.text.size(); at += kChunkSize)
           if (scanner->search(work.text.data() + at, std::min(kChunkSize, work.text.size() - at),
                               position))
             return position;
         return work.text.size();
       };
     }},
    {"kiv-boyerMoore",
     [](const SearchWorkload&) -> Search {
       return [](const SearchWorkload& work) {
         std::size_t position;
         const bool found =
             KIV::SearchAlgorithms::boyerMoore(work.pattern.data(), work.pattern.size(),
                                               work.text.data(), work.text.size(), position);
         return orSize(found, position, work);
       };
     }},
    {"memmem",
     [](const SearchWorkload&) -> Search {
       return [](const SearchWorkload& work) {
         const void* at =
             memmem(work.text.data(), work.text.size(), work.pattern.data(), work.pattern.size());
         return at ? static_cast<std::size_t>(static_cast<const char*>(at) - work.text.data())
                   : work.text.size();
       };
     }},
    {"std-boyer_moore_searcher",
     standardSearcher<std::boyer_moore_searcher<std::string::const_iterator>>()},
    {"std-boyer_moore_horspool_searcher",
     standardSearcher<std::boyer_moore_horspool_searcher<std::string::const_iterator>>()},
    {"string_view-find",
     [](const SearchWorkload&) -> Search {
       return [](const SearchWorkload& work) {
         const std::size_t at = std::string_view(work.text).find(work.pattern);
         return at == std::string_view::npos ? work.text.size() : at;
       };
     }},
};

bool registerAll() {
  for (TextKind kind : {TextKind::English, TextKind::Dna}) {
    for (const std::size_t patternSize : {4u, 16u, 64u}) {
      for (const auto& [name, make] : kImplementations) {
        const std::string label = std::string("search/") + name + "/" + KIV::Bench::nameOf(kind) +
                                  "/" + std::to_string(patternSize);
        benchmark::RegisterBenchmark(label.c_str(), [kind, patternSize,
                                                     make = make](benchmark::State& state) {
          run(state, kind, patternSize, make);
        })->Unit(benchmark::kMillisecond);
      }
    }
  }
  return true;
}

const bool kRegistered = registerAll();

}  // namespace

BENCHMARK_MAIN();
