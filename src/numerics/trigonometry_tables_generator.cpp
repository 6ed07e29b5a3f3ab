// Writes trigonometry_tables.cpp from MPFR's values. `trigonometry_tables_generator FILE` writes
// FILE, `--check FILE` fails and names the first differing line unless FILE holds exactly what
// it would write, and with no argument the tables go to standard output. The layout is the one
// clang-format gives the file, so that a regenerated file is the committed file byte for byte.
#include "numerics/trigonometry_tables_mpfr.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace KIV::detail;

constexpr std::size_t kColumns = 100;
constexpr int kWordsPerLine = 8;

std::string hex(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

std::string hex(std::uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(word));
  return text;
}

std::string pair(const DoubleDouble& value) {
  return "{" + hex(value.hi) + ", " + hex(value.lo) + "}";
}

// An entry on one line when it fits, else its cosine on a continuation line.
void writeSineCosine(std::ostream& out) {
  out << "const SineCosineEntry kSineCosineTable[kSineCosineEntries] = {\n";
  for (int j = 0; j < kSineCosineEntries; ++j) {
    const SineCosineEntry entry = exactSineCosineEntry(j);
    const std::string sine = "    {" + pair(entry.sine) + ",";
    const std::string cosine = pair(entry.cosine) + "},";
    if (sine.size() + 1 + cosine.size() <= kColumns) {
      out << sine << " " << cosine << "\n";
    } else {
      out << sine << "\n     " << cosine << "\n";
    }
  }
  out << "};\n";
}

void writeArcTangent(std::ostream& out) {
  out << "const DoubleDouble kArcTangentTable[kArcTangentEntries] = {\n";
  for (int j = 0; j < kArcTangentEntries; ++j)
    out << "    " << pair(exactArcTangentEntry(j)) << ",\n";
  out << "};\n";
}

void writeWords(std::ostream& out, std::string_view declaration,
                const std::vector<std::uint32_t>& words) {
  out << declaration << " = {\n";
  for (std::size_t w = 0; w < words.size(); ++w) {
    out << (w % kWordsPerLine == 0 ? "    " : " ") << hex(words[w]) << ",";
    if (w % kWordsPerLine == kWordsPerLine - 1 || w + 1 == words.size()) out << "\n";
  }
  out << "};\n";
}

std::string tables() {
  std::ostringstream out;
  out << "#include \"numerics/trigonometry_tables.h\"\n\n"
         "// Written by trigonometry_tables_generator.cpp; regenerate rather than edit (the "
         "target\n"
         "// kiv_regenerate_trigonometry_tables). MPFR's values at 2000 bits rounded to nearest, "
         "each\n"
         "// double-double as the nearest double followed by the nearest double to the "
         "remainder.\n\n"
         "namespace KIV::detail {\n\n";
  writeSineCosine(out);
  out << "\n";
  writeArcTangent(out);
  out << "\n";
  writeWords(out, "const std::uint32_t kTwoOverPiBits[kTwoOverPiWords]", exactTwoOverPiBits());
  out << "\n";
  writeWords(out, "const std::uint32_t kHalfPiLimbs[kHalfPiLimbCount]", exactHalfPiLimbs());
  out << "\n}  // namespace KIV::detail\n";
  return out.str();
}

// The number of the first line where the two texts differ, or 0 when they are equal.
int firstDifference(const std::string& a, const std::string& b) {
  if (a == b) return 0;
  std::istringstream left(a), right(b);
  std::string l, r;
  int line = 1;
  while (std::getline(left, l) && std::getline(right, r) && l == r) ++line;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = tables();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::cout << text;
    return 0;
  }
  if (arguments.size() == 2 && arguments[0] == "--check") {
    std::ifstream in(arguments[1], std::ios::binary);
    const std::string committed{std::istreambuf_iterator<char>(in), {}};
    const int line = in ? firstDifference(text, committed) : -1;
    if (line == 0) return 0;
    std::cerr << arguments[1]
              << (line < 0 ? ": cannot be read"
                           : ":" + std::to_string(line) +
                                 ": differs from the tables MPFR gives; regenerate them")
              << "\n";
    return 1;
  }
  if (arguments.size() == 1) {
    std::ofstream out(arguments[0], std::ios::binary);
    out << text;
    if (out.flush()) return 0;
    std::cerr << arguments[0] << ": cannot be written\n";
    return 1;
  }
  std::cerr << "usage: trigonometry_tables_generator [FILE | --check FILE]\n";
  return 2;
}
