/*
 * Chooses how operator() maps values to buckets: a linear scale where that works, otherwise
 * shifted differences of sort keys.
 */
#include "geometry/key_sort.h"

#include <cmath>

namespace KIV::detail {

BucketMap::BucketMap(double lo, double hi, std::size_t buckets) {
  if (!(lo < hi) || buckets < 2) return;
  const double range = hi - lo;
  const double scale = static_cast<double>(buckets) / range;
  // Finite bounds can still fail here: -1e308 and 1e308 overflow range to infinity.
  if (std::isfinite(range) && std::isfinite(scale) && scale > 0.0) {
    // The members are set first because the check of hi below reads them through operator().
    m_linear = true;
    m_lo = lo;
    m_scale = scale;
    m_top = static_cast<double>(buckets);
    m_count = buckets;
    // Rounding could in principle leave hi in bucket 0 as well; the bits then decide.
    if ((*this)(hi) > 0) return;
    m_linear = false;
  }
  spreadByKeyBits(lo, hi, buckets);
}

BucketMap BucketMap::byKeyBits(double lo, double hi, std::size_t buckets) {
  BucketMap map;
  if (lo < hi && buckets >= 2) map.spreadByKeyBits(lo, hi, buckets);
  return map;
}

void BucketMap::spreadByKeyBits(double lo, double hi, std::size_t buckets) {
  m_linear = false;
  m_loKey = sortKey(lo);
  const std::uint64_t span = sortKey(hi) - m_loKey;
  m_shift = 0;
  while ((span >> m_shift) >= buckets) ++m_shift;
  // With span 10 and 4 buckets the shift stops at 2, giving 3 buckets, with hi in the last.
  m_count = static_cast<std::size_t>(span >> m_shift) + 1;
}

}  // namespace KIV::detail
