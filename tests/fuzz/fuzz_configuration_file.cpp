// The configuration reader on arbitrary file contents: read once from memory, read from a file
// (in pieces) that every lookup reads again, and read line by line in pieces of every size,
// which must see the lines that the whole text gives.
#include "config/configuration_file.h"
#include "config/configuration_lines.h"
#include "config/tokenizer.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Every line as text: its number, kind, section and tokens.
std::string lines(const std::string& text, std::size_t piece) {
  std::string seen;
  KIV::detail::ConfigurationLineReader reader([&](const KIV::detail::ConfigurationLine& line) {
    seen += std::to_string(line.number) + ' ' + std::to_string(static_cast<int>(line.kind)) + '[';
    seen.append(line.section) += "]";
    for (std::string_view token : line.tokens) (seen += '<').append(token) += '>';
    seen += '\n';
  });
  for (std::size_t at = 0; at < text.size(); at += piece) reader.read(text.substr(at, piece));
  seen += reader.finish() ? "accepted" : "rejected";
  return seen;
}

// A folder of this process's own for the file read again, removed at exit.
class ScratchFolder {
public:
  ScratchFolder() {
    char folder[] = "/tmp/kiv-fuzz-config-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    m_folder = folder;
  }
  ~ScratchFolder() {
    std::remove(file().c_str());
    ::rmdir(m_folder.c_str());
  }
  std::string file() const { return m_folder + "/kiv.cfg"; }

private:
  std::string m_folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  const KIV::detail::ConfigurationFile once(in);
  lookUp(once, text, 64);

  const std::string whole = lines(text, text.size() + 1);
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    if (lines(text, piece) != whole) __builtin_trap();
  }

  static const ScratchFolder s_scratch;
  const std::string path = s_scratch.file();
  std::ofstream(path, std::ios::binary) << "dynamic_configuration = 1\n" << text;
  const KIV::detail::ConfigurationFile dynamic(path);
  // Every lookup reads the file again: a few are enough to reach the re-reading paths.
  lookUp(dynamic, text, 4);
  std::remove(path.c_str());
  return 0;
}
