// The user guide and the manual page describe the keys Kestrel reads and
// the switches it takes: no key missing, none invented.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "run/command_line.h"
#include "run/config.h"
#include "support/test_support.h"
#include "textio/fatal.h"
#include "textio/textfile.h"

namespace kestrel {
namespace {

std::vector<std::string> LinesOf(const std::string& path) {
  std::istringstream in(test::ReadFile(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Strip(std::string cell) {
  cell.erase(std::remove(cell.begin(), cell.end(), '`'), cell.end());
  size_t start = cell.find_first_not_of(' ');
  size_t end = cell.find_last_not_of(' ');
  return start == std::string::npos ? "" : cell.substr(start, end - start + 1);
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  // Cells are split at "|"; the README's tables use no "|" inside a cell.
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      cells.push_back(Strip(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

std::set<std::string> KeysKestrelReads() {
  std::set<std::string> keys;
  for (std::string_view key : ConfigurationKeys()) keys.emplace(key);
  return keys;
}

// The README's kestrel.cfg reference: the rows of the table headed
// "| Key | Form | Example | Meaning |".
TEST(DocsTest, ReadmeKeyTableHoldsExactlyTheKeysKestrelReads) {
  std::vector<std::string> lines = LinesOf(KESTREL_SOURCE_DIR "/README.md");
  auto header =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("| Key | Form | Example | Meaning |", 0) == 0;
      });
  ASSERT_NE(header, lines.end()) << "no kestrel.cfg reference table";
  std::vector<std::string> keys;
  for (auto it = header + 2; it != lines.end() && it->rfind("|", 0) == 0;
       ++it) {
    std::vector<std::string> cells = Cells(*it);
    ASSERT_EQ(cells.size(), 4u) << *it;
    keys.push_back(cells[0]);
    // The example is a kestrel.cfg line of its own key that Kestrel takes.
    const std::string& example = cells[2];
    EXPECT_EQ(example.rfind(cells[0], 0), 0u) << *it;
    Settings settings;
    EXPECT_NO_THROW(ParseConfiguration({example}, settings)) << example;
  }
  std::set<std::string> unique(keys.begin(), keys.end());
  EXPECT_EQ(unique.size(), keys.size()) << "a key is listed twice";
  EXPECT_EQ(unique, KeysKestrelReads());
}

// examples/kestrel.cfg, the README's complete configuration, is read as
// Kestrel reads it, with every key on a line of its own.
TEST(DocsTest, SampleConfigurationSetsEveryKey) {
  std::string config =
      test::ReadFile(KESTREL_SOURCE_DIR "/examples/kestrel.cfg");
  std::vector<std::string> lines = SplitTextLines(config);
  std::set<std::string> keys;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ';') continue;
    keys.insert(line.substr(0, line.find_first_of(" =:")));
  }
  EXPECT_EQ(keys, KeysKestrelReads());
  Settings settings;
  ParseConfiguration(lines, settings);
  EXPECT_EQ(settings.usersDir, "/bbs/ra/");
  EXPECT_EQ(settings.ascMessFile, "/bbs/text/mess.asc");
  EXPECT_EQ(settings.goalColour.foreground, 12);
  EXPECT_TRUE(settings.fdLast);
}

// The items (".TP" followed by the item's line) of one section of the
// manual page: the first word of each item line.
std::set<std::string> ManItems(const std::vector<std::string>& lines,
                               const std::string& section) {
  std::set<std::string> items;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(".SH ", 0) == 0) inside = lines[i] == ".SH " + section;
    if (!inside || lines[i] != ".TP" || i + 1 == lines.size()) continue;
    std::istringstream item(lines[i + 1]);
    std::string macro, word;
    item >> macro >> word;
    word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
    size_t font = word.find("\\f");
    if (font != std::string::npos) word = word.substr(0, font);
    items.insert(word);
  }
  return items;
}

TEST(DocsTest, ManPageListsEverySwitchAndKey) {
  std::vector<std::string> lines = LinesOf(KESTREL_SOURCE_DIR "/doc/kestrel.1");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(ManItems(lines, "CONFIGURATION"), KeysKestrelReads());
  std::set<std::string> switches = ManItems(lines, "OPTIONS");
  for (std::string_view s : SwitchWords()) {
    EXPECT_EQ(switches.count(std::string(s)), 1u) << s;
  }
}

}  // namespace
}  // namespace kestrel
