/*
 * Ranks the positions of a pattern by how rare their bytes are in text and keeps the rarest as a
 * filter for the scans. The ranking reads a table built at compile time, so choosing costs one
 * sort of the positions. Only the order of the counts matters, never their exact size.
 */
#include "search/probes.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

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

}  // namespace

Probes chooseProbes(const unsigned char* pattern, std::size_t m) {
  Probes probes;
  // An empty pattern has no order[0] to compare with below; count stays 0.
  if (m == 0) return probes;
  std::vector<std::size_t> order(m);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable, so positions of equally rare bytes stay in pattern order and the choice is
  // deterministic.
  std::stable_sort(order.begin(), order.end(), [pattern](std::size_t a, std::size_t b) {
    return kFrequency[pattern[a]] < kFrequency[pattern[b]];
  });
  const auto other = std::find_if(order.begin() + 1, order.end(),
                                  [&](std::size_t at) { return pattern[at] != pattern[order[0]]; });
  // Moves the rarest differing byte to second place and shifts the rest back by one: "zzq" goes
  // from order 0, 1, 2 to 0, 2, 1. This precedes the resize because in "zzzzzzzq" the only other
  // byte ranks eighth and would be cut off.
  if (other != order.end()) std::rotate(order.begin() + 1, other, other + 1);
  order.resize(std::min(m, Probes::kMax));
  probes.count = order.size();
  for (std::size_t p = 0; p < probes.count; ++p) {
    probes.offset[p] = order[p];
    probes.byte[p] = pattern[order[p]];
  }
  return probes;
}

}  // namespace KIV::detail
