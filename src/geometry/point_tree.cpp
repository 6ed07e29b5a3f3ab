#include "geometry/point_tree.h"

#include "geometry/squared_distance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace KIV::detail {

namespace {

constexpr std::uint32_t kLeafSize = 12;

bool isFinite(const double p[3]) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

PointTree::PointTree(int secondary, int tertiary, double tol2)
    : m_coordinate{secondary, tertiary}, m_tol2(tol2) {}

void PointTree::build(const SweepPoint* points, std::size_t width) {
  m_points = points;
  m_entries.clear();
  for (std::size_t r = 0; r < width; ++r) {
    const double* p = points[r].p;
    if (isFinite(p)) {
      m_entries.push_back(
          {{p[m_coordinate[0]], p[m_coordinate[1]]}, static_cast<std::uint32_t>(r)});
    }
  }
  m_nodes.clear();
  if (!m_entries.empty()) buildNode(0, static_cast<std::uint32_t>(m_entries.size()));
}

// Splits along the wider side at the median; equal coordinates are split by position, lower
// positions below, so that a stack of coincident points is searched along one path.
std::uint32_t PointTree::buildNode(std::uint32_t begin, std::uint32_t end) {
  Node node{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}, begin, end, UINT32_MAX, 0, 0};
  for (std::uint32_t e = begin; e < end; ++e) {
    const Entry& entry = m_entries[e];
    for (int k = 0; k < 2; ++k) {
      node.lo[k] = std::min(node.lo[k], entry.y[k]);
      node.hi[k] = std::max(node.hi[k], entry.y[k]);
    }
    node.first = std::min(node.first, entry.r);
  }
  const auto index = static_cast<std::uint32_t>(m_nodes.size());
  m_nodes.push_back(node);
  if (end - begin <= kLeafSize) return index;
  const int k = node.hi[1] - node.lo[1] > node.hi[0] - node.lo[0] ? 1 : 0;
  const std::uint32_t middle = begin + (end - begin) / 2;
  std::nth_element(m_entries.begin() + begin, m_entries.begin() + middle, m_entries.begin() + end,
                   [k](const Entry& a, const Entry& b) {
                     return a.y[k] < b.y[k] || (a.y[k] == b.y[k] && a.r < b.r);
                   });
  const std::uint32_t lower = buildNode(begin, middle);
  const std::uint32_t upper = buildNode(middle, end);
  m_nodes[index].lower = lower;
  m_nodes[index].upper = upper;
  return index;
}

std::ptrdiff_t PointTree::nearest(const SweepPoint& point) const {
  Nearest nearest{DBL_MAX, -1};
  if (m_nodes.empty() || !isFinite(point.p)) return -1;
  const double y[2] = {point.p[m_coordinate[0]], point.p[m_coordinate[1]]};
  search(0, point, y, nearest);
  return nearest.found;
}

// A point of the box differs from y along a coordinate by at least the rounded gap to the box,
// exactly and so once rounded; its rounded squared distance is at least the rounded square of
// either gap (rounding never decreases a larger operand's result, and the other terms are not
// negative).
double PointTree::bound(const Node& node, const double y[2]) const {
  double b = 0.0;
  for (int k = 0; k < 2; ++k) {
    const double gap = y[k] < node.lo[k]   ? node.lo[k] - y[k]
                       : y[k] > node.hi[k] ? y[k] - node.hi[k]
                                           : 0.0;
    b = std::max(b, gap * gap);
  }
  return b;
}

// Whether no point under node can beat the best found: none is nearer, and of equally near ones
// the earlier position wins.
bool PointTree::prunes(const Node& node, double b, const Nearest& nearest) const {
  return b >= m_tol2 || b > nearest.best ||
         (b == nearest.best && static_cast<std::ptrdiff_t>(node.first) > nearest.found);
}

void PointTree::search(std::uint32_t index, const SweepPoint& point, const double y[2],
                       Nearest& nearest) const {
  const Node& node = m_nodes[index];
  if (node.lower == 0) {
    searchLeaf(node, point, nearest);
    return;
  }
  std::uint32_t near = node.lower, far = node.upper;
  double nearBound = bound(m_nodes[near], y), farBound = bound(m_nodes[far], y);
  if (farBound < nearBound || (farBound == nearBound && m_nodes[far].first < m_nodes[near].first)) {
    std::swap(near, far);
    std::swap(nearBound, farBound);
  }
  if (!prunes(m_nodes[near], nearBound, nearest)) search(near, point, y, nearest);
  if (!prunes(m_nodes[far], farBound, nearest)) search(far, point, y, nearest);
}

void PointTree::searchLeaf(const Node& node, const SweepPoint& point, Nearest& nearest) const {
  for (std::uint32_t e = node.begin; e < node.end; ++e) {
    const std::ptrdiff_t r = m_entries[e].r;
    const double d2 = squaredDistance(point.p, m_points[r].p);
    if (d2 < m_tol2 && (d2 < nearest.best || (d2 == nearest.best && r < nearest.found))) {
      nearest.best = d2;
      nearest.found = r;
    }
  }
}

}  // namespace KIV::detail
