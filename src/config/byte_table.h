#ifndef KIV_SRC_CONFIG_BYTE_TABLE_H
#define KIV_SRC_CONFIG_BYTE_TABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace KIV::detail {

// Membership of every byte value in up to eight byte sets at once, so that scanning a text for
// the first byte in (or outside) some of the sets costs one table lookup per byte.
class ByteTable {
public:
  using Flags = std::uint8_t;

  // Puts every byte of members into the sets named by flags.
  void add(std::string_view members, Flags flags) {
    for (char byte : members) m_flags[index(byte)] |= flags;
  }

  bool has(char byte, Flags flags) const { return (m_flags[index(byte)] & flags) != 0; }

  // The first position at or after from whose byte is in one of the sets; text.size() if none.
  std::size_t find(std::string_view text, std::size_t from, Flags flags) const {
    while (from < text.size() && !has(text[from], flags)) ++from;
    return from;
  }

  // The first position at or after from whose byte is in none of the sets; text.size() if none.
  std::size_t skip(std::string_view text, std::size_t from, Flags flags) const {
    while (from < text.size() && has(text[from], flags)) ++from;
    return from;
  }

  // One past the last byte that is in none of the sets; 0 if every byte is in one.
  std::size_t skipBack(std::string_view text, Flags flags) const {
    std::size_t end = text.size();
    while (end > 0 && has(text[end - 1], flags)) --end;
    return end;
  }

private:
  static std::size_t index(char byte) { return static_cast<unsigned char>(byte); }

  std::array<Flags, 256> m_flags{};
};

}  // namespace KIV::detail

#endif
