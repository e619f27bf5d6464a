/*
 * Splits the command tail at blanks and turns its words into settings. One table of flag switches
 * serves the reading, the test of a word and the list of switches, so a new row reaches all three.
 * The node switch is handled apart, because its number is part of the word.
 */
#include "run/command_line.h"

#include "textio/text.h"

namespace kestrel {

std::vector<std::string> CommandWords(std::string_view tail) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (true) {
    pos = tail.find_first_not_of(' ', pos);
    if (pos == std::string_view::npos) break;
    size_t end = tail.find(' ', pos);
    // The last word runs to the end of the tail; the next search then finds nothing and ends the
    // loop.
    if (end == std::string_view::npos) end = tail.size();
    words.emplace_back(tail.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

namespace {

// The switches that set a flag, with the flag each sets.
struct FlagSwitch {
  std::string_view word;
  bool Settings::*flag;
};
constexpr FlagSwitch kFlagSwitches[] = {
    {"/T", &Settings::snapshotRun},    {"/L", &Settings::logCall},
    {"/B", &Settings::skipProcessing}, {"/F", &Settings::frontDoor},
    {"/CT", &Settings::todaysCallers}, {"/CY", &Settings::yesterdaysCallers},
    {"/NOBULL", &Settings::noGraphs},
};

}  // namespace

bool IsNodeSwitch(std::string_view word) {
  return word.starts_with("/N") && word != "/NOBULL";
}

bool IsFlagSwitch(std::string_view word) {
  for (const FlagSwitch& flag : kFlagSwitches) {
    if (word == flag.word) return true;
  }
  return false;
}

void ReadSwitches(std::string_view tail, Settings& settings) {
  for (const std::string& raw : CommandWords(tail)) {
    std::string word = UpperCase(raw);
    if (IsNodeSwitch(word)) {
      // "/n12" is "/N12" by now, and dropping two characters leaves "12".
      settings.nodeNumber = static_cast<float>(NumericValue(word.substr(2)));
    }
    for (const FlagSwitch& flag : kFlagSwitches) {
      // Only the whole word counts: "/TX" sets nothing. No switch clears a flag.
      if (word == flag.word) settings.*flag.flag = true;
    }
  }
}

std::vector<std::string_view> SwitchWords() {
  std::vector<std::string_view> words = {"/N"};
  for (const FlagSwitch& flag : kFlagSwitches) words.push_back(flag.word);
  return words;
}

}  // namespace kestrel
