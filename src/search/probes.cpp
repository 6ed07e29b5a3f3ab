#include "search/probes.h"

#include <array>

namespace KIV::detail {

namespace {

// Rough counts per 10,000 bytes of text: English letter frequencies, capitals a twentieth of
// their small letters, then digits, punctuation and white space; control bytes and bytes
// above 127 (UTF-8 sequences) rare.
constexpr std::array<unsigned short, 256> frequencies() {
  std::array<unsigned short, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) table[byte] = byte < 0x80 ? 1 : 2;
  // Overwrites part of the range set just before: UTF-8 continuation bytes, 0x80 to 0xBF, count as
  // slightly more common than lead bytes.
  for (unsigned byte = 0x80; byte < 0xC0; ++byte) table[byte] = 3;
  const char* const letters = "etaoinsrhldcumfpgwybvkxjqz";
  constexpr unsigned short kLetter[] = {1000, 700, 650, 620, 570, 560, 520, 500, 420,
                                        330,  300, 240, 230, 200, 180, 160, 160, 140,
                                        140,  120, 80,  60,  15,  10,  10,  7};
  for (unsigned i = 0; letters[i] != 0; ++i) {
    const unsigned char small = static_cast<unsigned char>(letters[i]);
    table[small] = kLetter[i];
    // 'E' gets 1000 / 20 + 2 = 52; the 2 keeps 'Z' above zero, as 7 / 20 rounds down to 0.
    table[small - 'a' + 'A'] = static_cast<unsigned short>(kLetter[i] / 20 + 2);
  }
  for (unsigned char digit = '0'; digit <= '9'; ++digit) table[digit] = digit < '3' ? 40 : 20;
  struct Other {
    char byte;
    unsigned short count;
  };
  constexpr Other kOthers[] = {
      {' ', 1500}, {'\n', 150}, {',', 100}, {'.', 100}, {'-', 30}, {'\t', 20},
      {'"', 20},   {'\'', 20},  {'(', 15},  {')', 15},  {'/', 15}, {':', 10},
      {'_', 10},   {'=', 10},   {'\r', 10}, {';', 5},   {'*', 5},  {'<', 5},
      {'>', 5},    {'[', 3},    {']', 3},   {'{', 3},   {'}', 3},  {'#', 3},
      {'&', 3},    {'!', 3},    {'?', 3},   {'+', 3},   {'@', 2},  {'%', 2},
      {'$', 2},    {'\\', 2},   {'|', 2},   {'~', 1},   {'^', 1},  {'`', 1}};
  for (const Other& other : kOthers) table[static_cast<unsigned char>(other.byte)] = other.count;
  return table;
}

constexpr std::array<unsigned short, 256> kFrequency = frequencies();

// The rarest positions in order of frequency, ties by position: the order a stable sort would
// give, kept in one pass without sorting the whole pattern, so that choosing costs about what
// reading the pattern once does.
class RarestPositions {
public:
  static constexpr std::size_t kKept = Probes::kMax + 1;

  void offer(const unsigned char* pattern, std::size_t at) {
    const unsigned short frequency = kFrequency[pattern[at]];
    if (m_count == kKept && frequency >= m_frequency[kKept - 1]) return;
    std::size_t slot = m_count < kKept ? m_count++ : kKept - 1;
    for (; slot > 0 && frequency < m_frequency[slot - 1]; --slot) {
      m_at[slot] = m_at[slot - 1];
      m_frequency[slot] = m_frequency[slot - 1];
    }
    m_at[slot] = at;
    m_frequency[slot] = frequency;
  }

  std::size_t count() const { return m_count; }
  std::size_t operator[](std::size_t i) const { return m_at[i]; }

private:
  std::size_t m_count = 0;
  std::size_t m_at[kKept] = {};
  unsigned short m_frequency[kKept] = {};
};

// The rarest position of a byte other than `byte`, or m if every byte is that one.
std::size_t rarestOf(const unsigned char* pattern, std::size_t m, int except) {
  // The frequency is carried, not looked up again through the index, which would chain each
  // step to the last.
  std::size_t rarest = m;
  unsigned frequency = ~0u;
  for (std::size_t at = 0; at < m; ++at) {
    const unsigned here = kFrequency[pattern[at]];
    if (pattern[at] != except && here < frequency) {
      rarest = at;
      frequency = here;
    }
  }
  return rarest;
}

// The kept positions are the first of the order by frequency, so the first of them that holds
// another byte than the rarest one is the rarest of another byte; only a pattern whose kept
// positions all hold one byte is read again.
std::size_t rarestOther(const unsigned char* pattern, std::size_t m,
                        const RarestPositions& rarest) {
  const unsigned char first = pattern[rarest[0]];
  for (std::size_t i = 1; i < rarest.count(); ++i)
    if (pattern[rarest[i]] != first) return rarest[i];
  return rarestOf(pattern, m, first);
}

void add(Probes& probes, const unsigned char* pattern, std::size_t at) {
  probes.offset[probes.count] = at;
  probes.byte[probes.count++] = pattern[at];
}

// A pattern taken from a periodic text with its end changed holds the text's own bytes at every
// rare position, and only its last byte tells a window of it from the text; so the last probe
// is always the last byte. It is looked at only where the first two probes pass.
void keepLastByte(Probes& probes, const unsigned char* pattern, std::size_t m) {
  for (std::size_t p = 0; p < probes.count; ++p)
    if (probes.offset[p] == m - 1) return;
  // Only a pattern longer than kMax leaves a position out.
  --probes.count;
  add(probes, pattern, m - 1);
}

}  // namespace

Probes chooseProbes(const unsigned char* pattern, std::size_t m) {
  Probes probes;
  if (m == 0) return probes;
  RarestPositions rarest;
  for (std::size_t at = 0; at < m; ++at) rarest.offer(pattern, at);
  const std::size_t other = rarestOther(pattern, m, rarest);
  add(probes, pattern, rarest[0]);
  if (other != m) add(probes, pattern, other);
  for (std::size_t i = 1; i < rarest.count() && probes.count < Probes::kMax; ++i)
    if (rarest[i] != other) add(probes, pattern, rarest[i]);
  keepLastByte(probes, pattern, m);
  return probes;
}

Probes chooseEndProbes(const unsigned char* pattern, std::size_t m) {
  Probes probes;
  if (m > 0) add(probes, pattern, 0);
  if (m > 1) add(probes, pattern, m - 1);
  return probes;
}

Probes chooseTwoProbes(const unsigned char* pattern, std::size_t m) {
  Probes probes;
  if (m == 0) return probes;
  const std::size_t first = rarestOf(pattern, m, -1);
  add(probes, pattern, first);
  const std::size_t other = rarestOf(pattern, m, pattern[first]);
  if (other != m) add(probes, pattern, other);
  return probes;
}

}  // namespace KIV::detail
