#ifndef KIV_BENCH_SEARCH_SEARCHES_H
#define KIV_BENCH_SEARCH_SEARCHES_H

// The searches both search benchmarks time, ours and the peers, each made once for a workload
// (a scanner built, a searcher or database compiled) and then called on its text.

#include <kiv/search_algorithms.h>

#include "search/search_texts.h"
#include "search/vectorscan_literal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace KIV::Bench {

// The position a search reports, or the text's size when it finds nothing.
using Search = std::function<std::size_t(const SearchWorkload&)>;

inline std::size_t orSize(bool found, std::size_t position, const SearchWorkload& w) {
  return found ? position : w.text.size();
}

// Times one search on its workload, stopping with an error at a wrong answer. The bytes counted
// are those a search must read to find the occurrence.
inline void timeSearch(benchmark::State& state, const SearchWorkload& w, const Search& search) {
  for (auto _ : state) {
    const std::size_t position = search(w);
    benchmark::DoNotOptimize(position);
    if (position != w.position) {
      state.SkipWithError("wrong position");
      break;
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * (w.position + w.pattern.size())));
}

inline Search prebuiltScanner(const SearchWorkload& w) {
  auto scanner = std::make_shared<SearchAlgorithms::Scanner>(w.pattern);
  return [scanner](const SearchWorkload& work) {
    std::size_t position;
    const bool found = scanner->search(work.text, position);
    return orSize(found, position, work);
  };
}

inline Search boyerMoore(const SearchWorkload&) {
  return [](const SearchWorkload& work) {
    std::size_t position;
    const bool found = SearchAlgorithms::boyerMoore(work.pattern.data(), work.pattern.size(),
                                                    work.text.data(), work.text.size(), position);
    return orSize(found, position, work);
  };
}

inline Search memmemSearch(const SearchWorkload&) {
  return [](const SearchWorkload& work) {
    const void* at =
        memmem(work.text.data(), work.text.size(), work.pattern.data(), work.pattern.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - work.text.data())
              : work.text.size();
  };
}

inline Search horspool(const SearchWorkload& w) {
  using Searcher = std::boyer_moore_horspool_searcher<std::string::const_iterator>;
  auto searcher = std::make_shared<Searcher>(w.pattern.begin(), w.pattern.end());
  return [searcher](const SearchWorkload& work) {
    return static_cast<std::size_t>(std::search(work.text.begin(), work.text.end(), *searcher) -
                                    work.text.begin());
  };
}

inline Search vectorscan(const SearchWorkload& w) {
  auto searcher = std::make_shared<VectorscanLiteral>(w.pattern);
  return [searcher](const SearchWorkload& work) {
    return searcher->find(work.text);
  };
}

}  // namespace KIV::Bench

#endif
