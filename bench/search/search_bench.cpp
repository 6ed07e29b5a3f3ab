// First occurrence of a pattern placed once near the end of 64 MiB, across the boundary of two
// 64 KiB chunks: ours beside glibc memmem, the standard library's Boyer-Moore-Horspool searcher
// and Vectorscan (a literal, block mode, first match only), with memchr for a byte that the text
// lacks as the reference of what reading the text costs.
#include <kiv/search_algorithms.h>

#include "search/search_texts.h"
#include "search/searches.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

using KIV::Bench::Search;
using KIV::Bench::SearchWorkload;
using KIV::Bench::TextKind;

namespace {

// A multiple of kChunkSize, so the text splits into 1024 full chunks and the pattern straddles the
// start of the last one.
constexpr std::size_t kTextSize = std::size_t{64} << 20;
constexpr std::size_t kChunkSize = std::size_t{64} << 10;

// Every workload is kept once made (1.5 GiB for the whole set), so that the benchmarks may run
// in any order, interleaved (--benchmark_enable_random_interleaving=true) or filtered.
const SearchWorkload& workload(TextKind kind, std::size_t patternSize) {
  static std::map<std::pair<TextKind, std::size_t>, std::unique_ptr<SearchWorkload>> made;
  // The first request inserts a null pointer. If makeWorkload throws, it stays null and the next
  // request tries again. The references handed out stay valid while the map grows, since each
  // workload sits behind its own pointer.
  std::unique_ptr<SearchWorkload>& entry = made[{kind, patternSize}];
  if (!entry)
    entry =
        std::make_unique<SearchWorkload>(KIV::Bench::makeWorkload(kind, kTextSize, patternSize));
  return *entry;
}

using MakeSearch = std::function<Search(const SearchWorkload&)>;

void run(benchmark::State& state, TextKind kind, std::size_t patternSize, const MakeSearch& make) {
  const SearchWorkload& w = workload(kind, patternSize);
  KIV::Bench::timeSearch(state, w, make(w));
}

Search incrementalScanner(const SearchWorkload& w) {
  auto scanner = std::make_shared<KIV::SearchAlgorithms::IncrementalScanner>(w.pattern);
  return [scanner](const SearchWorkload& work) {
    // The previous iteration stopped at a match in mid-stream, so the state it left must be
    // dropped before the text is fed again from its start.
    scanner->reset();
    std::size_t position;
    // The match begins in chunk 1023 and ends in chunk 1024, so it is found only if state carries
    // over between calls. The position is returned without adding `at`: run accepts it only when
    // it counts from the text's start, not the chunk's.
    for (std::size_t at = 0; at < work.text.size(); at += kChunkSize)
      if (scanner->search(work.text.data() + at, std::min(kChunkSize, work.text.size() - at),
                          position))
        return position;
    return work.text.size();
  };
}

// Reads as much of the text as the searches must, looking for a byte that is not there.
Search memchrReference(const SearchWorkload& w) {
  // If the byte did occur, memchr would stop early and the reference would look faster than
  // reading the text really is. This check runs once, outside the timed loop.
  if (w.text.find('\x01') != std::string::npos) throw std::logic_error("the text has byte 1");
  return [](const SearchWorkload& work) {
    // A length of bytes to scan, not of a string to copy.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    benchmark::DoNotOptimize(memchr(work.text.data(), 1, work.position + work.pattern.size()));
    // The known position is handed back so that run's check passes; nothing was searched for it.
    return work.position;
  };
}

const std::pair<const char*, MakeSearch> kImplementations[] = {
    {"kiv-Scanner", KIV::Bench::prebuiltScanner},
    {"kiv-IncrementalScanner", incrementalScanner},
    {"kiv-boyerMoore", KIV::Bench::boyerMoore},
    {"memmem", KIV::Bench::memmemSearch},
    {"std-boyer_moore_horspool_searcher", KIV::Bench::horspool},
    {"vectorscan", KIV::Bench::vectorscan},
    {"memchr-bandwidth", memchrReference},
};

bool registerAll() {
  for (TextKind kind :
       {TextKind::English, TextKind::Dna, TextKind::Adversarial, TextKind::Periodic}) {
    for (std::size_t patternSize : {2, 4, 8, 16, 32, 64, 256}) {
      // Text of period two holds every pair of its bytes, so no 2-byte pattern occurs once.
      if (kind == TextKind::Periodic && patternSize == 2) continue;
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

// Initialising this constant registers the benchmarks before main starts. It must stay below
// kImplementations: dynamic initialisation within a file follows the order of definition, and the
// table has to be filled first.
const bool kRegistered = registerAll();

}  // namespace

BENCHMARK_MAIN();
