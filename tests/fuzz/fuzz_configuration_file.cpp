// The configuration reader on arbitrary file contents, read once from memory and, with
// re-reading switched on, from a file that every lookup reads again.
#include "config/configuration_file.h"
#include "config/tokenizer.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Looks up the first key-like tokens of the text, so that lookups meet the stored pairs.
void lookUp(const KIV::detail::ConfigurationFile& file, const std::string& text, std::size_t most) {
  std::vector<std::string> words;
  KIV::detail::tokenize(text, words, "= \n[]", "", "");
  if (words.size() > most) words.resize(most);
  const std::string sections[] = {"", words.empty() ? "x" : words.front()};
  for (const std::string& key : words) {
    int number = 0;
    std::string word;
    std::map<std::string, int> values;
    for (const std::string& section : sections) {
      file.getValue(section, key, number);
      file.getValue(section, key, word);
    }
    if (file.getValues(key, values) != values.size()) __builtin_trap();
    if (!values.empty() && !file.hasKey(key)) __builtin_trap();
  }
}

std::string scratchFile() {
  return "/tmp/kiv-fuzz-config-" + std::to_string(::getpid()) + ".txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  const KIV::detail::ConfigurationFile once(in);
  lookUp(once, text, 64);

  static const std::string path = scratchFile();
  std::ofstream(path, std::ios::binary) << "dynamic_configuration = 1\n" << text;
  const KIV::detail::ConfigurationFile dynamic(path);
  // Every lookup reads the file again: a few are enough to reach the re-reading paths.
  lookUp(dynamic, text, 4);
  std::remove(path.c_str());
  return 0;
}
