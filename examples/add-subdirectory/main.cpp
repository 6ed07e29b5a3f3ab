// A program of a project that builds the library as a part of itself.
#include <kiv/search_algorithms.h>
#include <kiv/version.h>

#include <iostream>

static_assert(__cplusplus >= 201703L, "the library's target asks for C++17");

int main() {
  const std::string text = "a library built as a part of this project";
  const std::string pattern = "part";
  std::size_t position = 0;
  if (!KIV::SearchAlgorithms::boyerMoore(pattern.data(), pattern.size(), text.data(), text.size(),
                                         position) ||
      position != 21) {
    std::cerr << "search gave " << position << '\n';
    return 1;
  }
  std::cout << "Lumo.KIV.Core " << KIV_VERSION_STRING << " built as a part of this project.\n";
  return 0;
}
