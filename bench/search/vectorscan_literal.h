/*
 * Compiles a pattern once into a Vectorscan database, then searches texts for it. Each search
 * passes a record through hs_scan to the callback, which turns the match's end into its start.
 * Searches share one scratch space, so an object can run only one at a time.
 */
#ifndef KIV_BENCH_SEARCH_VECTORSCAN_LITERAL_H
#define KIV_BENCH_SEARCH_VECTORSCAN_LITERAL_H

#include <hs.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace KIV::Bench {

// The pattern as a literal; the first match ends the scan.
class VectorscanLiteral {
public:
  explicit VectorscanLiteral(const std::string& pattern) : m_length(pattern.size()) {
    hs_compile_error_t* error = nullptr;
    if (hs_compile_lit(pattern.data(), HS_FLAG_SINGLEMATCH, pattern.size(), HS_MODE_BLOCK, nullptr,
                       &m_database, &error) != HS_SUCCESS) {
      // Copied first, since freeing the error frees its message too.
      const std::string message = error->message;
      hs_free_compile_error(error);
      throw std::runtime_error("Vectorscan: " + message);
    }
    if (hs_alloc_scratch(m_database, &m_scratch) != HS_SUCCESS) {
      // The destructor does not run when the constructor throws.
      hs_free_database(m_database);
      throw std::runtime_error("Vectorscan: no scratch space");
    }
  }
  VectorscanLiteral(const VectorscanLiteral&) = delete;
  VectorscanLiteral& operator=(const VectorscanLiteral&) = delete;
  ~VectorscanLiteral() {
    hs_free_scratch(m_scratch);
    hs_free_database(m_database);
  }

  std::size_t find(const std::string& text) const {
    // The text's size remains the answer when no match is reported.
    Match match{m_length, text.size()};
    hs_scan(m_database, text.data(), static_cast<unsigned>(text.size()), 0, m_scratch, onMatch,
            &match);
    return match.position;
  }

private:
  struct Match {
    std::size_t length;
    std::size_t position;
  };
  static int onMatch(unsigned, unsigned long long, unsigned long long to, unsigned, void* context) {
    Match& match = *static_cast<Match*>(context);
    // Vectorscan reports a match's end: 4 bytes ending at 64 start at 64 - 4 = 60.
    match.position = static_cast<std::size_t>(to) - match.length;
    return 1;
  }

  std::size_t m_length;
  hs_database_t* m_database = nullptr;
  hs_scratch_t* m_scratch = nullptr;
};

}  // namespace KIV::Bench

#endif
