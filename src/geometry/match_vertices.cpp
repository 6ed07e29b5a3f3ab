#include <kiv/mesh_algorithms.h>

#include "geometry/key_sort.h"
#include "geometry/point_keys.h"
#include "geometry/squared_distance.h"
#include "numerics/square_root.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace KIV {

namespace {

using detail::KeyedIndex;
using DistanceRecords = detail::BucketSort<KeyedIndex, detail::KeyOfIndex>;

// The distance from p to vertex j of coords, the same bits whichever of the two comes first.
double distance(const double* p, const double* coords, int j) {
  return detail::correctlyRoundedSqrt(
      detail::squaredDistance(coords + 3 * static_cast<std::size_t>(j), p));
}

// The records of one set: vertex indices in ascending distance from the reference point (equal
// distances in index order, distances that are not numbers last) beside those distances.
DistanceRecords distanceRecords(std::size_t n, const double* coords, const double* reference) {
  const auto fromReference = [=](std::size_t i) {
    return distance(reference, coords, static_cast<int>(i));
  };
  double lo, hi;
  detail::sampledRange(n, fromReference, lo, hi);
  return DistanceRecords(
      n,
      [&](std::size_t i) {
        return KeyedIndex{fromReference(i), static_cast<int>(i)};
      },
      detail::KeyOfIndex{}, lo, hi);
}

// Up to this many vertices a set's records are sorted at once, on the stack. Never more than a
// dense window holds, so that no search index is made either.
constexpr std::size_t kFewVertices = 48;

// The same records for n <= kFewVertices into sorted, each distance taken once.
void fewDistanceRecords(std::size_t n, const double* coords, const double* reference,
                        KeyedIndex* sorted) {
  KeyedIndex made[kFewVertices];
  for (std::size_t i = 0; i < n; ++i) {
    made[i] = {distance(reference, coords, static_cast<int>(i)), static_cast<int>(i)};
  }
  detail::sorting::sortFew(
      n, [&made](std::size_t i) { return made[i]; }, detail::KeyOfIndex{}, sorted);
}

double searchRadius(std::size_t n, const double* tolerances) {
  double largest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (tolerances[i] > largest) largest = tolerances[i];
  }
  return 1.05 * largest;
}

// The set-1 vertex being served and the bounds of its search.
struct Search {
  const double* p;
  double dA;
  double radius;
};

// The records from s on, in order, while their reference distance is within hi = dA + best,
// best narrowing with every nearer candidate; of equally near free vertices the last wins.
// Returns the chosen position, or n.
std::size_t scan(const KeyedIndex* b, std::size_t n, std::size_t s, const Search& search,
                 const double* coords2) {
  double hi = search.dA + search.radius;
  double best = search.radius;
  std::size_t chosen = n;
  for (std::size_t r = s; r < n && b[r].key <= hi; ++r) {
    const int j = b[r].index;
    if (j < 0) continue;
    const double d = distance(search.p, coords2, j);
    if (d <= best) {
      best = d;
      // A set-2 vertex farther out in reference distance than dA + d cannot be nearer than d.
      hi = search.dA + d;
      chosen = r;
    }
  }
  return chosen;
}

// The free set-2 vertices grouped by place: vertices at one place (the same bits) share one
// entry, which holds their free positions in ascending order, so that a search reads a stack of
// coincident vertices once. The indexes below order the places for their searches.
class Places {
public:
  // Vertices at one place: the same key and the same distance to any vertex of set 1. The free
  // ones are positions()[begin ... end - 1].
  struct Place {
    double q[3];
    std::uint32_t begin;
    std::uint32_t end;
  };

  const std::vector<std::uint32_t>& positions() const { return m_positions; }

  // Marks position r taken. The scan only ever chooses the first or the last free vertex of a
  // place (chooseAmong says why), so its free positions stay one run. Returns the place.
  std::size_t take(std::size_t r) {
    const std::size_t at = m_placeOf[r];
    Place& place = m_places[at];
    if (m_positions[place.begin] == r) {
      ++place.begin;
    } else {
      --place.end;
    }
    return at;
  }

protected:
  // Taken vertices are left out.
  Places(const KeyedIndex* b, std::size_t n) : m_placeOf(n, kTaken) {
    // Until the places are made, the position of each free vertex by its index.
    for (std::size_t r = 0; r < n; ++r) {
      if (b[r].index >= 0)
        m_placeOf[static_cast<std::size_t>(b[r].index)] = static_cast<std::uint32_t>(r);
    }
  }

  // Visits the free vertices with their positions in set 2's order: the records' order would
  // read the coordinates all over the array, once per pass.
  template <class Visit>
  void forFree(const double* coords2, Visit visit) const {
    for (std::size_t j = 0; j < m_placeOf.size(); ++j) {
      if (m_placeOf[j] != kTaken) visit(m_placeOf[j], coords2 + 3 * j);
    }
  }

  // The free vertices by cell (cellOf(q) < cells), and within a cell by place, each place's
  // positions ascending; m_start[c] is the first place of cell c. The vertex copies (a place
  // each, its position in begin) become the places where they lie: a cell's places never
  // outnumber the copies read before them.
  template <class CellOf>
  void group(const double* coords2, std::size_t cells, CellOf cellOf) {
    m_start.assign(cells + 1, 0);
    forFree(coords2, [&](std::size_t, const double* q) { ++m_start[cellOf(q) + 1]; });
    for (std::size_t c = 1; c <= cells; ++c) m_start[c] += m_start[c - 1];
    m_places.resize(m_start.back());
    {
      std::vector<std::size_t> next(m_start.begin(), m_start.end() - 1);
      forFree(coords2, [&](std::size_t r, const double* q) {
        m_places[next[cellOf(q)]++] = {{q[0], q[1], q[2]}, static_cast<std::uint32_t>(r), 0};
      });
    }
    const auto byPlace = [](const Place& x, const Place& y) {
      const std::array<std::uint64_t, 3> px = bitsOf(x), py = bitsOf(y);
      return px != py ? px < py : x.begin < y.begin;
    };
    m_positions.reserve(m_places.size());
    std::size_t places = 0;
    for (std::size_t c = 0; c < cells; ++c) {
      Place* first = m_places.data() + m_start[c];
      Place* last = m_places.data() + m_start[c + 1];
      if (last - first > 1) std::sort(first, last, byPlace);
      m_start[c] = places;
      for (const Place* e = first; e != last; ++e) {
        const Place copy = *e;
        if (e == first || bitsOf(m_places[places - 1]) != bitsOf(copy)) {
          const auto at = static_cast<std::uint32_t>(m_positions.size());
          m_places[places++] = {{copy.q[0], copy.q[1], copy.q[2]}, at, at};
        }
        m_placeOf[copy.begin] = static_cast<std::uint32_t>(places - 1);
        m_positions.push_back(copy.begin);
        ++m_places[places - 1].end;
      }
    }
    m_start[cells] = places;
    m_places.resize(places);
  }

  // After the places were moved: the place of every free position again.
  void relink() {
    for (std::size_t t = 0; t < m_places.size(); ++t) {
      for (std::uint32_t at = m_places[t].begin; at != m_places[t].end; ++at) {
        m_placeOf[m_positions[at]] = static_cast<std::uint32_t>(t);
      }
    }
  }

  std::vector<std::size_t> m_start;
  std::vector<Place> m_places;

private:
  static constexpr std::uint32_t kTaken = UINT32_MAX;

  // The coordinates' bits: one place is one bit pattern (a NaN equals itself, -0 is not +0).
  static std::array<std::uint64_t, 3> bitsOf(const Place& place) {
    std::array<std::uint64_t, 3> bits;
    std::memcpy(bits.data(), place.q, sizeof place.q);
    return bits;
  }

  std::vector<std::uint32_t> m_positions;
  std::vector<std::uint32_t> m_placeOf;
};

// The places by 3-D cell, for windows of reference distance that hold many vertices (points
// dense relative to the radius): a search then reads the few cells within reach of the vertex
// instead of the whole shell. Cells are at least 4·reach wide and about as many as the vertices.
class CellIndex : public Places {
public:
  // reach: the radius widened by a few units in the last place.
  CellIndex(const KeyedIndex* b, std::size_t n, const double* coords2, double reach)
      : Places(b, n), m_reach(reach) {
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    forFree(coords2, [&](std::size_t, const double* q) {
      for (int k = 0; k < 3; ++k) {
        if (q[k] < lo[k]) lo[k] = q[k];  // NaNs pass both tests
        if (q[k] > hi[k]) hi[k] = q[k];
      }
    });
    double cells[3], total = 1.0;
    for (int k = 0; k < 3; ++k) {
      const double wanted = (hi[k] - lo[k]) / (4.0 * reach);
      cells[k] = wanted >= 1.0 ? std::min(wanted, static_cast<double>(n)) : 1.0;
      total *= cells[k];
    }
    const double shrink =
        total > static_cast<double>(n) ? std::cbrt(static_cast<double>(n) / total) : 1.0;
    for (int k = 0; k < 3; ++k) {
      m_cell[k] = detail::BucketMap(lo[k], hi[k],
                                    static_cast<std::size_t>(std::max(1.0, cells[k] * shrink)));
    }
    group(coords2, m_cell[0].count() * m_cell[1].count() * m_cell[2].count(),
          [this](const double* q) { return cellOf(q); });
  }

  // Calls visit(place) for every free place that might lie within reach of p, and for some
  // others. A vertex beyond reach in exact arithmetic along any axis lies outside the cells
  // between the rounded p - reach and p + reach, the cell maps never decreasing.
  template <class Visit>
  void near(const double* p, Visit visit) const {
    std::size_t first[3], last[3];
    for (int k = 0; k < 3; ++k) {
      first[k] = m_cell[k](p[k] - m_reach);
      last[k] = m_cell[k](p[k] + m_reach);
    }
    for (std::size_t x = first[0]; x <= last[0]; ++x) {
      for (std::size_t y = first[1]; y <= last[1]; ++y) {
        const std::size_t row = (x * m_cell[1].count() + y) * m_cell[2].count();
        const Place* end = m_places.data() + m_start[row + last[2] + 1];
        for (const Place* place = m_places.data() + m_start[row + first[2]]; place != end;
             ++place) {
          if (place->begin != place->end) visit(*place);
        }
      }
    }
  }

  // Whether a search would read many places: the cells hold on average, over the places, more
  // than kCrowded of them (a radius wide against the spacing of the vertices, or a dense cluster
  // among far outliers), where the tree's search narrowing with the nearest place reads few.
  bool crowded() const {
    double sum = 0.0;
    for (std::size_t c = 0; c + 1 < m_start.size(); ++c) {
      const auto places = static_cast<double>(m_start[c + 1] - m_start[c]);
      sum += places * places;
    }
    return sum > kCrowded * static_cast<double>(m_places.size());
  }

private:
  static constexpr double kCrowded = 64.0;

  std::size_t cellOf(const double* q) const {
    return (m_cell[0](q[0]) * m_cell[1].count() + m_cell[1](q[1])) * m_cell[2].count() +
           m_cell[2](q[2]);
  }

  double m_reach;
  detail::BucketMap m_cell[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
};

// The places in a k-d tree, for radii the cells cannot serve (their square out of range: cells
// as wide as a huge radius would hold everything): a search first finds the nearest live place,
// whatever the radius, then reads the places about as near. Nodes count their live vertices
// (free, at or after the search's first position), so that taken and passed ones cost nothing.
// Places with a coordinate that is not a number lie at no distance and stay out of the tree.
class PlaceTree : public Places {
public:
  // A place and its squared distance to the vertex searched for.
  struct Near {
    const Place* place;
    double d2;
  };

  // first: the first position a search may choose.
  PlaceTree(const KeyedIndex* b, std::size_t n, const double* coords2, std::size_t first)
      : Places(b, n) {
    group(coords2, 1, [](const double*) { return std::size_t{0}; });
    const auto numbered = std::partition(m_places.begin(), m_places.end(), [](const Place& x) {
      return !std::isnan(x.q[0]) && !std::isnan(x.q[1]) && !std::isnan(x.q[2]);
    });
    for (Place& place : m_places) {
      if (positions()[place.begin] < first) place.begin = place.end;
    }
    const auto count = static_cast<std::uint32_t>(numbered - m_places.begin());
    m_nodes.reserve(2 * (count / kLeaf) + 1);
    build(0, count);
    relink();
  }

  // Position r is no longer live: taken, or passed by the first position of the searches (which
  // passes all the vertices of a place at once, the first free one first).
  void leave(std::size_t r) {
    const std::size_t t = take(r);
    if (t >= m_nodes.front().end) return;
    for (std::uint32_t node = 0;;) {
      Node& at = m_nodes[node];
      --at.live;
      if (at.left == 0) return;
      node = t < m_nodes[at.left].end ? at.left : at.right;
    }
  }

  // The smallest squared distance to p of a live place, or false when there is none; near gets
  // the live places within widened() of it, and some farther ones.
  bool nearest(const double* p, double& found, std::vector<Near>& near) const {
    found = INFINITY;
    near.clear();
    visit(
        p, [&] { return widened(found); },
        [&](const Place& place) {
          const double d2 = detail::squaredDistance(place.q, p);
          if (!(d2 <= widened(found))) return;
          near.push_back({&place, d2});
          found = std::min(found, d2);
        });
    return !near.empty();
  }

  // Calls near(place) for every live place whose squared distance to p may be within bound2,
  // and for some others.
  template <class Visit>
  void within(const double* p, double bound2, Visit near) const {
    const double widest = widened(bound2);
    visit(
        p, [=] { return widest; }, near);
  }

private:
  struct Node {
    double lo[3];
    double hi[3];
    std::uint32_t begin, end;   // its places
    std::uint32_t left, right;  // 0 in a leaf
    std::uint32_t live;
  };
  static constexpr std::uint32_t kLeaf = 16;

  // A bound above every rounding of a squared distance whose exact value is within bound2: box
  // bounds and the distances round alike, up to a relative few units and underflow.
  static double widened(double bound2) { return bound2 * (1.0 + 0x1p-40) + 0x1p-1000; }

  std::uint32_t build(std::uint32_t begin, std::uint32_t end) {
    const auto node = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back(
        {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}, begin, end, 0, 0, 0});
    std::uint32_t live = 0;
    for (std::uint32_t t = begin; t != end; ++t) {
      const Place& place = m_places[t];
      for (int k = 0; k < 3; ++k) {
        m_nodes[node].lo[k] = std::min(m_nodes[node].lo[k], place.q[k]);
        m_nodes[node].hi[k] = std::max(m_nodes[node].hi[k], place.q[k]);
      }
      live += place.end - place.begin;
    }
    m_nodes[node].live = live;
    if (end - begin > kLeaf) {
      int axis = 0;
      for (int k = 1; k < 3; ++k) {
        if (m_nodes[node].hi[k] - m_nodes[node].lo[k] >
            m_nodes[node].hi[axis] - m_nodes[node].lo[axis])
          axis = k;
      }
      const std::uint32_t mid = begin + (end - begin) / 2;
      std::nth_element(m_places.begin() + begin, m_places.begin() + mid, m_places.begin() + end,
                       [axis](const Place& x, const Place& y) { return x.q[axis] < y.q[axis]; });
      const std::uint32_t left = build(begin, mid);
      const std::uint32_t right = build(mid, end);
      m_nodes[node].left = left;
      m_nodes[node].right = right;
    }
    return node;
  }

  // The squared distance from p to the nearest point of the node's box, rounded as the
  // distances are: never above a rounded distance to a place inside.
  static double boxDistance(const Node& node, const double* p) {
    double gap[3];
    for (int k = 0; k < 3; ++k) {
      gap[k] = p[k] < node.lo[k] ? node.lo[k] - p[k] : p[k] > node.hi[k] ? p[k] - node.hi[k] : 0;
    }
    return (gap[1] * gap[1] + gap[0] * gap[0]) + gap[2] * gap[2];
  }

  // Calls visit(place) for the free places of the nodes with live vertices whose boxes lie
  // within bound() of p, nearer nodes first.
  template <class Bound, class Visit>
  void visit(const double* p, Bound bound, Visit visitPlace) const {
    struct Pending {
      std::uint32_t node;
      double d2;
    };
    Pending stack[128];
    std::size_t depth = 0;
    stack[depth++] = {0, boxDistance(m_nodes[0], p)};
    while (depth > 0) {
      const Pending pending = stack[--depth];
      const Node& node = m_nodes[pending.node];
      if (node.live == 0 || pending.d2 > bound()) continue;
      if (node.left == 0) {
        for (std::uint32_t t = node.begin; t != node.end; ++t) {
          if (m_places[t].begin != m_places[t].end) visitPlace(m_places[t]);
        }
        continue;
      }
      const Pending left{node.left, boxDistance(m_nodes[node.left], p)};
      const Pending right{node.right, boxDistance(m_nodes[node.right], p)};
      stack[depth++] = left.d2 <= right.d2 ? right : left;
      stack[depth++] = left.d2 <= right.d2 ? left : right;
    }
  }

  std::vector<Node> m_nodes;
};

// A place within the radius: its first and last free positions and its distance.
struct Candidate {
  std::size_t first;
  std::size_t last;
  double d;
};

// The scan's answer from the places within the radius. Records of equal key form a run, and all
// the vertices of a place lie in one run. Entering a run, hi >= key; the scan stops inside it only
// right after an update with dA + d < key, and such a d is below best, so the first record of the
// run with dA + d < key is chosen (the first free vertex of its place). Otherwise the run leaves
// the last of its records at the smallest distance chosen, when that distance is within best (the
// last free vertex of its place). Places left out are farther than the radius and could never be
// chosen.
std::size_t chooseAmong(const KeyedIndex* b, std::size_t n, const Search& search,
                        std::vector<Candidate>& candidates) {
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& x, const Candidate& y) { return x.first < y.first; });
  double hi = search.dA + search.radius;
  double best = search.radius;
  std::size_t chosen = n;
  for (std::size_t i = 0; i < candidates.size();) {
    const double key = b[candidates[i].first].key;
    if (key > hi) break;
    std::size_t end = i;
    std::size_t stop = n;
    double nearest = best;
    std::size_t last = n;
    for (; end < candidates.size() && b[candidates[end].first].key == key; ++end) {
      const Candidate& c = candidates[end];
      if (search.dA + c.d < key) stop = std::min(stop, c.first);
      if (c.d < nearest || (c.d == nearest && (last == n || c.last > last))) {
        nearest = c.d;
        last = c.last;
      }
    }
    if (stop != n) return stop;
    if (last != n) {
      best = nearest;
      hi = search.dA + nearest;
      chosen = last;
    }
    i = end;
  }
  return chosen;
}

// The places within the radius at or after s, of the cells near the vertex.
std::size_t searchCells(const KeyedIndex* b, std::size_t n, std::size_t s, const Search& search,
                        const CellIndex& cells, std::vector<Candidate>& candidates) {
  candidates.clear();
  const std::vector<std::uint32_t>& positions = cells.positions();
  cells.near(search.p, [&](const Places::Place& place) {
    // The distance first: it reads only the place, the positions lie elsewhere.
    const double d = detail::correctlyRoundedSqrt(detail::squaredDistance(place.q, search.p));
    if (!(d <= search.radius)) return;
    const std::size_t first = positions[place.begin];
    // All the vertices of a place share a key: all lie before s or none does.
    if (first >= s) candidates.push_back({first, positions[place.end - 1], d});
  });
  return chooseAmong(b, n, search, candidates);
}

// The scan's answer from the places no farther than the nearest live one, d: of a narrower
// radius t >= d the scan chooses alike once its first record within t is reached, that is when
// its key is within dA + t (the vertices beyond t never nearer than best, and hi never below
// dA + t). Rounding can leave that key above dA + d; t then grows to cover it.
std::size_t searchTree(const KeyedIndex* b, std::size_t n, const Search& search,
                       const PlaceTree& tree, std::vector<PlaceTree::Near>& near,
                       std::vector<Candidate>& candidates) {
  double nearest2;
  if (!tree.nearest(search.p, nearest2, near)) return n;
  Search narrow = search;
  narrow.radius = detail::correctlyRoundedSqrt(nearest2);
  if (!(narrow.radius <= search.radius)) return n;
  const std::vector<std::uint32_t>& positions = tree.positions();
  std::size_t first = n;
  const auto add = [&](const Places::Place& place, double d2) {
    const double d = detail::correctlyRoundedSqrt(d2);
    if (!(d <= narrow.radius)) return;
    candidates.push_back({positions[place.begin], positions[place.end - 1], d});
    first = std::min(first, candidates.back().first);
  };
  candidates.clear();
  for (const PlaceTree::Near& place : near) add(*place.place, place.d2);
  while (b[first].key > search.dA + narrow.radius && narrow.radius != search.radius) {
    // dA + t >= key once t is above key - dA, rounded up.
    narrow.radius = std::min(search.radius, std::nextafter(b[first].key - search.dA, INFINITY));
    candidates.clear();
    tree.within(search.p, narrow.radius * narrow.radius, [&](const Places::Place& place) {
      add(place, detail::squaredDistance(place.q, search.p));
    });
  }
  return chooseAmong(b, n, narrow, candidates);
}

// How many set-1 vertices ahead their coordinates are fetched.
constexpr std::size_t kLookAhead = 16;

// Windows of reference distance with more records than this are searched by cell.
constexpr std::size_t kDenseWindow = 48;

// The radius widened so that a vertex outside the cells has a rounded distance above the
// radius; radii whose square would leave the normal range have none (the tree serves them).
double cellReach(double radius) {
  return radius > 1e-150 && radius < 1e150 ? radius * (1.0 + 0x1p-30) : 0.0;
}

// With an infinite radius, a set-1 vertex at an infinite place is at an infinite distance from
// every vertex or at none, so the scan would take the last free record at a distance: read from
// the end of the free records (end, records with a reference distance before it), which only
// moves down as records are taken. Returns the chosen position, or n.
std::size_t lastAtADistance(const KeyedIndex* b, std::size_t n, std::size_t s, std::size_t& end,
                            const Search& search, const double* coords2) {
  while (end > s && b[end - 1].index < 0) --end;
  for (std::size_t r = end; r > s; --r) {
    const int j = b[r - 1].index;
    if (j >= 0 && !std::isnan(distance(search.p, coords2, j))) return r - 1;
  }
  return n;
}

// The tree's bounds hold for a vertex at a finite place; one elsewhere has an infinite distance
// or none to every vertex, and is scanned.
bool isFinite(const double* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Each set-1 vertex in ascending reference distance (a, sorted on demand) takes its vertex of
// set 2 (records b), as the scan of the records would choose it.
template <class Served>
bool pairAll(std::size_t count, Served& a, KeyedIndex* b, const double* coords1,
             const double* coords2, double radius, std::vector<int>& map) {
  const double reach = cellReach(radius);
  std::unique_ptr<CellIndex> cells;
  std::unique_ptr<PlaceTree> tree;
  std::vector<Candidate> candidates;
  std::vector<PlaceTree::Near> near;

  std::size_t s = 0, e = 0;
  std::size_t freeEnd = count;
  while (freeEnd > 0 && std::isnan(b[freeEnd - 1].key)) --freeEnd;
  for (std::size_t k = 0; k < count; ++k) {
    // Set-1 vertices are served in reference distance, far apart in their array.
    if (k + kLookAhead < count) {
      detail::prefetch(coords1 + 3 * static_cast<std::size_t>(a[k + kLookAhead].index));
    }
    const int i = a[k].index;
    const Search search{coords1 + 3 * static_cast<std::size_t>(i), a[k].key, radius};
    const double lo = search.dA - radius;
    for (; s < count && b[s].key <= lo; ++s) {
      if (tree && b[s].index >= 0) tree->leave(s);
    }
    while (e < count && b[e].key <= search.dA + radius) ++e;
    std::size_t chosen = count;
    // A distance that is not a number reaches no record.
    if (s < count && !std::isnan(search.dA)) {
      const bool dense = e - s > kDenseWindow;
      if (dense && !cells && !tree) {
        if (reach > 0.0) cells = std::make_unique<CellIndex>(b, count, coords2, reach);
        if (cells && cells->crowded()) cells.reset();
        if (!cells) tree = std::make_unique<PlaceTree>(b, count, coords2, s);
      }
      if (dense && cells) {
        chosen = searchCells(b, count, s, search, *cells, candidates);
      } else if (dense && isFinite(search.p)) {
        chosen = searchTree(b, count, search, *tree, near, candidates);
      } else if (std::isinf(radius) && !isFinite(search.p)) {
        chosen = lastAtADistance(b, count, s, freeEnd, search, coords2);
      } else {
        chosen = scan(b, count, s, search, coords2);
      }
    }
    if (chosen == count) {
      map.clear();
      return false;
    }
    map[static_cast<std::size_t>(i)] = b[chosen].index;
    b[chosen].index = -1;
    if (cells) cells->take(chosen);
    if (tree) tree->leave(chosen);
  }
  return true;
}

}  // namespace

bool MeshAlgorithms::matchVertices(int n, double* coords1, double* coords2, double* tolerances,
                                   double* const reference, std::vector<int>& map) {
  if (n < 1) return false;
  const std::size_t count = static_cast<std::size_t>(n);
  map.resize(count);
  const double radius = searchRadius(count, tolerances);
  if (count <= kFewVertices) {
    KeyedIndex a[kFewVertices], b[kFewVertices];
    fewDistanceRecords(count, coords1, reference, a);
    fewDistanceRecords(count, coords2, reference, b);
    const KeyedIndex* served = a;
    return pairAll(count, served, b, coords1, coords2, radius, map);
  }
  DistanceRecords a = distanceRecords(count, coords1, reference);
  DistanceRecords b = distanceRecords(count, coords2, reference);
  return pairAll(count, a, b.data(), coords1, coords2, radius, map);
}

}  // namespace KIV
