#ifndef KIV_SRC_GEOMETRY_KEY_SORT_H
#define KIV_SRC_GEOMETRY_KEY_SORT_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace KIV::detail {

// Unsigned integers ordered as the doubles they stand for, with -0 counted as +0 and every NaN
// above +infinity.
inline std::uint64_t sortKey(double value) {
  if (value != value) return ~std::uint64_t{0};
  if (value == 0.0) value = 0.0;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Numbers onto buckets 0 ... count() - 1, never decreasing as the number grows, so that sorting
// each bucket sorts them all. Numbers between lo and hi are spread linearly where the range allows
// it, by the bits of their sort keys otherwise (infinite or tiny ranges); numbers beyond lo and hi
// fall into the end buckets. lo and hi never share a bucket when lo < hi, so every distribution
// splits its range.
class BucketMap {
public:
  // buckets >= 2 is the count aimed at; with lo < hi false (or NaN) there is one bucket.
  BucketMap(double lo, double hi, std::size_t buckets);

  // The same, spread by the bits of the sort keys wherever the range lies: numbers spread like
  // 2^k (a few huge outliers beside ordinary values) fill these buckets far more evenly than
  // linear ones, which put every ordinary value into one.
  static BucketMap byKeyBits(double lo, double hi, std::size_t buckets);

  std::size_t count() const { return m_count; }

  std::size_t operator()(double value) const {
    if (m_linear) {
      const double t = (value - m_lo) * m_scale;
      if (!(t > 0.0)) return 0;
      return t < m_top ? static_cast<std::size_t>(t) : m_count - 1;
    }
    const std::uint64_t key = sortKey(value);
    if (key <= m_loKey) return 0;
    const std::uint64_t bucket = (key - m_loKey) >> m_shift;
    return bucket < m_count ? static_cast<std::size_t>(bucket) : m_count - 1;
  }

private:
  BucketMap() = default;
  void spreadByKeyBits(double lo, double hi, std::size_t buckets);

  std::size_t m_count = 1;
  bool m_linear = false;
  double m_lo = 0.0;
  double m_scale = 0.0;
  double m_top = 1.0;
  std::uint64_t m_loKey = 0;
  int m_shift = 63;
};

// The record of a sort by one number per element: that number beside the element's index.
struct KeyedIndex {
  double key;
  int index;
};

struct KeyOfIndex {
  double operator()(const KeyedIndex& record) const { return record.key; }
};

// Sorting records by a double key, ascending, equal keys in the order of the records' `index`
// (a distinct int per record) and NaN keys last: the order of a stable sort, whatever the keys
// hold. Records are first distributed into buckets of a few thousand by a BucketMap over the
// range of the keys (one pass that reads the source in order); each bucket is then sorted on its
// own while it stays in cache, by further distributions over its own range down to insertion.
namespace sorting {

// Records per first-level bucket: a bucket and its scratch stay in the L2 cache.
constexpr std::size_t kFirstLevelSize = 16384;
constexpr std::size_t kMaxFirstLevel = std::size_t{1} << 14;
// Records per bucket aimed at below the first level, and the size insertion takes over at.
constexpr std::size_t kPerBucket = 1;
constexpr std::size_t kMaxBuckets = 16384;
constexpr std::size_t kInsertion = 24;
// Distributions nested deeper than this (keys spread like 2^k) give way to a comparison sort.
constexpr int kMaxDepth = 12;

// Distributes elements 0 ... n - 1 by their keys, keyAt(i), into first-level buckets, calling
// place(i, position) for each in index order. Returns where each bucket ends; the last bucket
// holds the NaN keys, which need no further sorting. lo and hi are the range the keys mostly lie
// in (a guess does: it only decides how evenly the buckets fill).
template <class KeyAt, class Place>
std::vector<std::size_t> distribute(std::size_t n, KeyAt keyAt, double lo, double hi, Place place) {
  const BucketMap map(lo, hi, std::clamp(n / kFirstLevelSize, std::size_t{2}, kMaxFirstLevel));
  const std::size_t nanBucket = map.count();
  const auto bucketOf = [&](std::size_t i) {
    const double key = keyAt(i);
    return key != key ? nanBucket : map(key);
  };
  std::vector<std::size_t> next(nanBucket + 3, 0);
  for (std::size_t i = 0; i < n; ++i) ++next[bucketOf(i) + 2];
  for (std::size_t b = 2; b < next.size(); ++b) next[b] += next[b - 1];
  for (std::size_t i = 0; i < n; ++i) place(i, next[bucketOf(i) + 1]++);
  return std::vector<std::size_t>(next.begin() + 1, next.end() - 1);
}

// Records from[0 ... m - 1] inserted one by one into to, which ends up sorted; from and to may
// be the same array.
template <class Record, class KeyOf>
void insert(const Record* from, Record* to, std::size_t m, const KeyOf& keyOf) {
  for (std::size_t i = 0; i < m; ++i) {
    const Record record = from[i];
    const double key = keyOf(record);
    std::size_t j = i;
    for (; j > 0 && keyOf(to[j - 1]) > key; --j) to[j] = to[j - 1];
    to[j] = record;
  }
}

// The m records at data by comparison, in the order of the distributions: equal keys by index.
template <class Record, class KeyOf>
void sortByComparison(Record* data, std::size_t m, const KeyOf& keyOf) {
  std::sort(data, data + m, [&keyOf](const Record& a, const Record& b) {
    const double ka = keyOf(a), kb = keyOf(b);
    return ka < kb || (ka == kb && a.index < b.index);
  });
}

template <class Record, class KeyOf>
void keyRange(const Record* data, std::size_t m, const KeyOf& keyOf, double& lo, double& hi) {
  lo = hi = keyOf(data[0]);
  for (std::size_t i = 1; i < m; ++i) {
    const double key = keyOf(data[i]);
    lo = std::min(lo, key);
    hi = std::max(hi, key);
  }
}

template <class Record, class KeyOf>
void sortRecords(Record* data, Record* scratch, std::size_t m, const KeyOf& keyOf, int depth,
                 bool byBits);

// Records whose keys span lo < hi, more than kInsertion of them. The result stays in data;
// scratch holds m records. Every distribution is stable, so equal keys keep the order the records
// came in. A bucket that takes in more than half the records may hold keys of many magnitudes
// (outliers widened the range: a damaged file's ordinary coordinates fall into one bucket level
// after level), so it is spread by the keys' bits, which within one binade are as even as a
// linear spread and across binades follow them.
template <class Record, class KeyOf>
void sortSpread(Record* data, Record* scratch, std::size_t m, const KeyOf& keyOf, double lo,
                double hi, int depth, bool byBits) {
  if (depth == kMaxDepth) {
    sortByComparison(data, m, keyOf);
    return;
  }
  const std::size_t buckets = std::clamp(m / kPerBucket, std::size_t{2}, kMaxBuckets);
  const BucketMap map = byBits ? BucketMap::byKeyBits(lo, hi, buckets) : BucketMap(lo, hi, buckets);
  std::vector<std::uint32_t> next(map.count() + 1, 0);
  for (std::size_t i = 0; i < m; ++i) ++next[map(keyOf(data[i])) + 1];
  for (std::size_t b = 1; b <= map.count(); ++b) next[b] += next[b - 1];
  for (std::size_t i = 0; i < m; ++i) scratch[next[map(keyOf(data[i]))]++] = data[i];
  // next[b] is now where bucket b ends. Buckets too large for insertion are sorted on their own;
  // the insertion that brings the records back then moves each only within its bucket.
  std::size_t start = 0;
  for (std::size_t b = 0; b < map.count(); ++b) {
    const std::size_t size = next[b] - start;
    if (size > kInsertion) {
      sortRecords(scratch + start, data + start, size, keyOf, depth + 1, size > m / 2);
    }
    start = next[b];
  }
  insert(scratch, data, m, keyOf);
}

// Records without NaN keys; the result stays in data, scratch holds m records.
template <class Record, class KeyOf>
void sortRecords(Record* data, Record* scratch, std::size_t m, const KeyOf& keyOf, int depth,
                 bool byBits) {
  if (m <= kInsertion) {
    insert(data, data, m, keyOf);
    return;
  }
  double lo, hi;
  keyRange(data, m, keyOf, lo, hi);
  if (lo < hi) sortSpread(data, scratch, m, keyOf, lo, hi, depth, byBits);
}

// Scratch for the records of the largest first-level bucket, made when a bucket first needs it.
template <class Record>
class Scratch {
public:
  explicit Scratch(std::size_t size) : m_size(size) {}
  Record* get() {
    if (!m_records) m_records.reset(new Record[m_size]);
    return m_records.get();
  }
  void release() { m_records.reset(); }

private:
  std::size_t m_size;
  std::unique_ptr<Record[]> m_records;
};

// A first-level bucket sorted in place.
template <class Record, class KeyOf>
void sortBucket(Record* data, std::size_t m, const KeyOf& keyOf, Scratch<Record>& scratch) {
  if (m <= kInsertion) {
    insert(data, data, m, keyOf);
    return;
  }
  double lo, hi;
  keyRange(data, m, keyOf, lo, hi);
  if (lo < hi) sortSpread(data, scratch.get(), m, keyOf, lo, hi, 0, false);
}

inline std::size_t largestBucket(const std::vector<std::size_t>& ends) {
  std::size_t largest = 0, start = 0;
  for (std::size_t end : ends) {
    largest = std::max(largest, end - start);
    start = end;
  }
  return largest;
}

}  // namespace sorting

namespace sorting {

// Up to this many elements one distribution into buckets beats the nested ones, whose counts
// and scratch cost more than they save; up to kFewInsertion, insertion alone does. Two buckets a
// record (up to kFewBuckets) leave few records sharing one, so that the insertion after the
// distribution seldom moves a record: a third faster at 64 records than one bucket a record.
constexpr std::size_t kFewKeys = 4096;
constexpr std::size_t kFewBuckets = 4096;
constexpr std::size_t kFewBucketsPerKey = 2;
constexpr std::size_t kFewInsertion = 12;
// Buckets of more records than this are sorted by comparison: insertion would be quadratic there.
constexpr std::size_t kFewBucketInsertion = 32;

// The same order for n <= kFewInsertion elements into out[0 ... n - 1]: the elements make(i) whose
// keys, keyAt(i), are numbers inserted one by one beside a copy of their keys, then those whose
// keys are NaN, in index order.
template <class KeyAt, class Make, class Out>
void insertFew(std::size_t n, KeyAt keyAt, Make make, Out* out) {
  double keys[kFewInsertion];
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double key = keyAt(i);
    if (key != key) continue;
    std::size_t j = m++;
    for (; j > 0 && keys[j - 1] > key; --j) {
      keys[j] = keys[j - 1];
      out[j] = out[j - 1];
    }
    keys[j] = key;
    out[j] = make(i);
  }
  for (std::size_t i = 0; m < n; ++i) {
    if (keyAt(i) != keyAt(i)) out[m++] = make(i);
  }
}

// The records make(0) ... make(n - 1), n <= kFewKeys, into sorted[0 ... n - 1] in the order
// above: NaN keys last, the others distributed straight from make into buckets by a BucketMap over
// their range, in index order, and the buckets sorted in place: by one insertion over them all
// when none is large, each on its own otherwise. No scratch beyond the result, so that a call
// allocates no more than its peers do.
template <class Record, class Make, class KeyOf>
void sortFew(std::size_t n, Make make, const KeyOf& keyOf, Record* sorted) {
  if (n <= kFewInsertion) {
    insertFew(
        n, [&](std::size_t i) { return keyOf(make(i)); }, make, sorted);
    return;
  }
  double lo = INFINITY, hi = -INFINITY;
  for (std::size_t i = 0; i < n; ++i) {
    const double key = keyOf(make(i));
    lo = std::min(lo, key);  // a NaN key fails the comparison and leaves lo as it is
    hi = std::max(hi, key);
  }
  const BucketMap map(lo, hi, std::clamp(kFewBucketsPerKey * n, std::size_t{2}, kFewBuckets));
  const std::size_t nanBucket = map.count();
  const auto bucketOf = [&](const Record& record) {
    const double key = keyOf(record);
    return key != key ? nanBucket : map(key);
  };
  // Each record's bucket is kept from the count to the placing, not mapped twice.
  std::uint16_t bucket[kFewKeys];
  std::uint32_t next[kFewBuckets + 2];
  std::fill(next, next + nanBucket + 2, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t b = bucketOf(make(i));
    bucket[i] = static_cast<std::uint16_t>(b);
    ++next[b + 1];
  }
  std::uint32_t largest = 0;
  for (std::size_t b = 1; b <= nanBucket; ++b) {
    largest = std::max(largest, next[b]);
    next[b] += next[b - 1];
  }
  for (std::size_t i = 0; i < n; ++i) sorted[next[bucket[i]]++] = make(i);
  // next[b] is now where bucket b ends. An insertion moves a record only within its bucket.
  if (largest <= kFewBucketInsertion) {
    insert(sorted, sorted, next[nanBucket - 1], keyOf);
    return;
  }
  std::size_t start = 0;
  for (std::size_t b = 0; b < nanBucket; ++b) {
    const std::size_t end = next[b];
    if (end - start <= kFewBucketInsertion) {
      insert(sorted + start, sorted + start, end - start, keyOf);
    } else {
      sortByComparison(sorted + start, end - start, keyOf);
    }
    start = end;
  }
}

// Room for the records of sortFew: on the stack for a few, in one block beyond.
template <class Record>
class FewRecords {
public:
  explicit FewRecords(std::size_t n) : m_heap(n > kOnStack ? new Record[n] : nullptr) {}
  Record* get() { return m_heap ? m_heap.get() : m_stack; }

private:
  static constexpr std::size_t kOnStack = 64;
  Record m_stack[kOnStack];
  std::unique_ptr<Record[]> m_heap;
};

}  // namespace sorting

// Records made by make(0) ... make(n - 1), sorted as above. Buckets are sorted on demand, so that
// a caller walking the records in order finds each one sorted while it is still in cache. Few
// records are sorted at once, by comparison.
template <class Record, class KeyOf>
class BucketSort {
public:
  template <class Make>
  BucketSort(std::size_t n, Make make, KeyOf keyOf, double lo, double hi)
      : m_keyOf(keyOf), m_n(n), m_records(new Record[n]), m_scratch(0) {
    if (n <= sorting::kFewKeys) {
      // Each record made once (a make may be costly: matchVertices computes a square root),
      // then sorted by copies of it.
      std::unique_ptr<Record[]> made(new Record[n]);
      for (std::size_t i = 0; i < n; ++i) made[i] = make(i);
      sorting::sortFew(
          n, [&made](std::size_t i) { return made[i]; }, keyOf, m_records.get());
      m_sortedEnd = n;
      return;
    }
    m_bucketEnd = sorting::distribute(
        n, [&](std::size_t i) { return keyOf(make(i)); }, lo, hi,
        [&](std::size_t i, std::size_t at) { m_records[at] = make(i); });
    m_scratch = sorting::Scratch<Record>(sorting::largestBucket(m_bucketEnd));
  }

  std::size_t size() const { return m_n; }

  // Record k of the sorted sequence, k < size().
  const Record& operator[](std::size_t k) {
    if (k >= m_sortedEnd) sortThrough(k);
    return m_records[k];
  }
  Record* data() {
    sortThrough(m_n);
    return m_records.get();
  }

private:
  // The scratch goes once the last bucket is sorted.
  void sortThrough(std::size_t k) {
    while (m_sortedEnd <= k && m_sortedEnd < m_n) {
      const std::size_t end = m_bucketEnd[m_bucket++];
      if (m_bucket < m_bucketEnd.size()) {
        sorting::sortBucket(m_records.get() + m_sortedEnd, end - m_sortedEnd, m_keyOf, m_scratch);
      }
      m_sortedEnd = end;
    }
    if (m_sortedEnd == m_n) m_scratch.release();
  }

  KeyOf m_keyOf;
  std::size_t m_n;
  std::unique_ptr<Record[]> m_records;
  std::vector<std::size_t> m_bucketEnd;
  sorting::Scratch<Record> m_scratch;
  std::size_t m_bucket = 0;
  std::size_t m_sortedEnd = 0;
};

}  // namespace KIV::detail

#endif
