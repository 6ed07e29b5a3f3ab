#include "geometry/point_tree.h"

#include "geometry/squared_distance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace KIV::detail {

namespace {

constexpr std::uint32_t kLeafSize = 24;

bool isFinite(const double p[3]) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

PointTree::PointTree(int axis, double tol2) : m_axis(axis), m_tol2(tol2) {}

void PointTree::build(const SweepPoint* points, std::size_t count) {
  m_points = points;
  m_count = count;
  m_equal.build(points, count);
  m_entries.clear();
  m_nodes.clear();
  m_grown = false;
}

// At the first search that needs it: where every point has an equal partner, none does.
void PointTree::grow() {
  m_grown = true;
  Box span;
  for (std::size_t r = 0; r < m_count; ++r) {
    const double* p = m_points[r].p;
    if (isFinite(p)) {
      m_entries.push_back({{p[0], p[1], p[2]}, static_cast<std::uint32_t>(r)});
      span.include(p, p);
    }
  }
  if (!m_entries.empty()) buildNode(0, static_cast<std::uint32_t>(m_entries.size()), span);
}

// Splits at the median along the widest side of span, a box that holds the points (the parent's
// clipped at its split); equal coordinates are split by position, lower positions below, so that
// a stack of coincident points is searched along one path. Along the sweep axis the order by
// position is the order by coordinate. The exact box of a node, which the search prunes by, is
// that of its children, so only the leaves read their points for it.
std::uint32_t PointTree::buildNode(std::uint32_t begin, std::uint32_t end, const Box& span) {
  const auto index = static_cast<std::uint32_t>(m_nodes.size());
  Node fresh;
  fresh.begin = begin;
  fresh.end = end;
  m_nodes.push_back(fresh);
  if (end - begin <= kLeafSize) {
    Node& leaf = m_nodes[index];
    for (std::uint32_t e = begin; e < end; ++e) {
      const Entry& entry = m_entries[e];
      leaf.include(entry.p, entry.p, entry.r, entry.r);
    }
    return index;
  }
  int k = 0;
  for (int j = 1; j < 3; ++j) {
    if (span.hi[j] - span.lo[j] > span.hi[k] - span.lo[k]) k = j;
  }
  const std::uint32_t middle = begin + (end - begin) / 2;
  const auto entries = m_entries.begin();
  if (k == m_axis) {
    std::nth_element(entries + begin, entries + middle, entries + end,
                     [](const Entry& a, const Entry& b) { return a.r < b.r; });
  } else {
    std::nth_element(entries + begin, entries + middle, entries + end,
                     [k](const Entry& a, const Entry& b) {
                       return a.p[k] < b.p[k] || (a.p[k] == b.p[k] && a.r < b.r);
                     });
  }
  Box below = span, above = span;
  below.hi[k] = above.lo[k] = m_entries[middle].p[k];
  const std::uint32_t lower = buildNode(begin, middle, below);
  const std::uint32_t upper = buildNode(middle, end, above);
  Node& node = m_nodes[index];
  for (const std::uint32_t child : {lower, upper}) {
    const Node& c = m_nodes[child];
    node.include(c.box.lo, c.box.hi, c.first, c.last);
  }
  node.lower = lower;
  node.upper = upper;
  return index;
}

std::ptrdiff_t PointTree::nearest(const SweepPoint& point, std::uint32_t first,
                                  std::uint32_t last) {
  if (!isFinite(point.p)) return -1;
  if (m_equal.decides(point.p)) {
    const std::ptrdiff_t equal = m_equal.earliest(point.p, first, last);
    if (equal >= 0) return equal;
  }
  if (!m_grown) grow();
  if (m_nodes.empty()) return -1;
  Query query{point.p, first, last, DBL_MAX, -1};
  search(0, query);
  return query.found;
}

// A point of the box differs from y along a coordinate by at least the rounded gap to the box,
// exactly and so once rounded; its rounded squared distance is at least the rounded square of
// any gap (rounding never decreases a larger operand's result, and the other terms are not
// negative).
double PointTree::bound(const Node& node, const double* y) {
  double b = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double* lo = node.box.lo;
    const double* hi = node.box.hi;
    const double gap = y[k] < lo[k] ? lo[k] - y[k] : y[k] > hi[k] ? y[k] - hi[k] : 0.0;
    b = std::max(b, gap * gap);
  }
  return b;
}

// Whether no point under node can beat the best found: none is searched, none is nearer, or of
// equally near ones the earlier position wins.
bool PointTree::prunes(const Node& node, double b, const Query& query) const {
  return node.last < query.first || node.first > query.last || b >= m_tol2 || b > query.best ||
         (b == query.best && static_cast<std::ptrdiff_t>(node.first) > query.found);
}

void PointTree::search(std::uint32_t index, Query& query) const {
  const Node& node = m_nodes[index];
  if (node.lower == 0) {
    searchLeaf(node, query);
    return;
  }
  std::uint32_t near = node.lower, far = node.upper;
  double nearBound = bound(m_nodes[near], query.y), farBound = bound(m_nodes[far], query.y);
  if (farBound < nearBound || (farBound == nearBound && m_nodes[far].first < m_nodes[near].first)) {
    std::swap(near, far);
    std::swap(nearBound, farBound);
  }
  if (!prunes(m_nodes[near], nearBound, query)) search(near, query);
  if (!prunes(m_nodes[far], farBound, query)) search(far, query);
}

void PointTree::searchLeaf(const Node& node, Query& query) const {
  for (std::uint32_t e = node.begin; e < node.end; ++e) {
    const Entry& entry = m_entries[e];
    if (entry.r < query.first || entry.r > query.last) continue;
    const auto r = static_cast<std::ptrdiff_t>(entry.r);
    const double d2 = squaredDistance(query.y, entry.p);
    if (d2 < m_tol2 && (d2 < query.best || (d2 == query.best && r < query.found))) {
      query.best = d2;
      query.found = r;
    }
  }
}

}  // namespace KIV::detail
