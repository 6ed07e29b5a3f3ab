// Options on arbitrary option strings: every stored name answers, copies answer the same.
#include <kiv/options.h>

#include "config/tokenizer.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // Options receives a C string, so the names looked up must come from the same bytes before the
  // first zero.
  text = text.substr(0, text.find('\0'));
  const KIV::Options options(text.c_str());
  KIV::Options copy(options);
  const KIV::Options& self = copy;
  copy = self;
  KIV::Options assigned(nullptr);
  assigned = options;

  std::vector<std::string> names;
  // Splitting at both characters yields values as well as names: "a=1,b" gives a, 1 and b, so
  // absent names are looked up too.
  KIV::detail::tokenize(text, names, ",=", "\"", "");
  for (const std::string& name : names) {
    // Equal starting values keep the three results comparable when a lookup finds nothing.
    int a = 7, b = 7, c = 7;
    const bool found = options.getOption(name.c_str(), a);
    if (copy.getOption(name.c_str(), b) != found || assigned.getOption(name.c_str(), c) != found)
      __builtin_trap();
    if (a != b || a != c) __builtin_trap();
  }
  if (copy.noOfOptions() != options.noOfOptions() ||
      assigned.noOfOptions() != options.noOfOptions())
    __builtin_trap();
  return 0;
}
