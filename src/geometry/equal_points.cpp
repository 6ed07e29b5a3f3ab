#include "geometry/equal_points.h"

#include <cmath>
#include <cstring>

namespace KIV::detail {

namespace {

constexpr double kSmallestPlain = 0x1p-480;

bool sameCoordinates(const double* a, const double* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

}  // namespace

bool EqualPoints::plain(const double* p) {
  for (int k = 0; k < 3; ++k) {
    if (p[k] != 0.0 && !(std::fabs(p[k]) >= kSmallestPlain)) return false;
  }
  return true;
}

// The coordinates' bits, folded so that every bit reaches the low ones the slot is taken from:
// coordinates on a lattice differ in their high bits only.
std::uint64_t EqualPoints::hash(const double* p) {
  std::uint64_t h = 0;
  for (int k = 0; k < 3; ++k) {
    const double x = p[k] == 0.0 ? 0.0 : p[k];  // both zeros alike
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    h = (h ^ bits) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  }
  h *= 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 29);
}

std::size_t EqualPoints::slotOf(const double* p) const {
  std::size_t slot = static_cast<std::size_t>(hash(p)) & m_mask;
  while (m_slots[slot] != kNone && !sameCoordinates(m_points[m_slots[slot]].p, p)) {
    slot = (slot + 1) & m_mask;
  }
  return slot;
}

// Positions go in from the last, so that each slot ends with the earliest.
void EqualPoints::build(const SweepPoint* points, std::size_t count) {
  m_points = points;
  m_decides = true;
  std::size_t size = 16;
  while (size < 2 * count) size *= 2;
  m_mask = size - 1;
  m_slots.assign(size, kNone);
  for (std::size_t r = count; r-- > 0;) {
    const double* p = points[r].p;
    if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) continue;
    m_decides = m_decides && plain(p);
    m_slots[slotOf(p)] = static_cast<std::uint32_t>(r);
  }
}

std::ptrdiff_t EqualPoints::earliest(const double* p, std::uint32_t first,
                                     std::uint32_t last) const {
  const std::uint32_t r = m_slots[slotOf(p)];
  return r != kNone && r >= first && r <= last ? static_cast<std::ptrdiff_t>(r) : -1;
}

}  // namespace KIV::detail
