// The manual page is written by hand; this keeps it true to the tool's own --help.
#include "tools/kiv_tool.h"

#include <sstream>

namespace KIV::Test {
namespace {

using Manual = KivTool;

// The page as a reader sees it: roff's escaped hyphens and font changes gone.
std::string manualText() {
  std::string text = readFile(std::filesystem::u8path(KIV_MANUAL_PAGE));
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\-") == 0) {
      plain += '-';
      ++i;
    } else if (text.compare(i, 2, "\\f") == 0) {
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// The first word of each entry line in a section of the help ("Options:", "Subcommands:", ...).
std::vector<std::string> entries(const std::string& help, const std::string& section) {
  std::vector<std::string> words;
  std::istringstream in(help);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != ' ') {
      inside = line == section;
      continue;
    }
    std::istringstream fields(line);
    std::string word;
    if (inside && fields >> word) words.push_back(word);
  }
  return words;
}

// The part of the page that describes a command: from its ".SS" heading to the next heading.
std::string sectionOf(const std::string& manual, const std::string& command) {
  const std::size_t begin = manual.find(".SS \"kiv " + command);
  if (begin == std::string::npos) return std::string();
  const std::size_t end = manual.find("\n.S", begin + 1);
  return manual.substr(begin, end - begin);
}

// Every command of --help has its section, and every option and positional of its --help stands
// in it; the page describes no command the tool does not have.
TEST_F(Manual, DescribesEveryCommandAndOptionOfTheHelp) {
  const std::string manual = manualText();
  std::vector<std::string> commands;
  for (const std::string& name : entries(kiv({"--help"}).out, "Subcommands:")) {
    if (name != "config") commands.push_back(name);
  }
  for (const std::string& name : entries(kiv({"config", "--help"}).out, "Subcommands:"))
    commands.push_back("config " + name);
  ASSERT_GE(commands.size(), 9u);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::string section = sectionOf(manual, command);
    ASSERT_FALSE(section.empty()) << "no section for kiv " << command;
    std::vector<std::string> arguments;
    std::istringstream words(command);
    for (std::string word; words >> word;) arguments.push_back(word);
    arguments.push_back("--help");
    const std::string help = kiv(arguments).out;
    for (const std::string& option : entries(help, "Options:")) {
      // A long entry continues its description on a line of its own.
      if (option[0] != '-') continue;
      std::istringstream names(option);
      for (std::string name; std::getline(names, name, ',');) {
        if (name != "-h" && name != "--help" && name != "--version") {
          EXPECT_TRUE(contains(section, name));
        }
      }
    }
    for (const std::string& positional : entries(help, "Positionals:"))
      EXPECT_TRUE(contains(section, positional));
  }
  std::size_t headings = 0;
  for (std::size_t at = manual.find(".SS \"kiv "); at != std::string::npos;
       at = manual.find(".SS \"kiv ", at + 1))
    ++headings;
  EXPECT_EQ(headings, commands.size());
  EXPECT_TRUE(contains(manual, ".SH \"EXIT STATUS\""));
  EXPECT_TRUE(contains(manual, "KIV_PROGRESS_DELAY"));
}

}  // namespace
}  // namespace KIV::Test
