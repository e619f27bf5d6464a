/*
 * Splits the command tail at blanks and turns the words into switch fields. ReadSwitches only sets
 * fields and never clears one, so a switch that is not given leaves what the caller put there.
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
    if (end == std::string_view::npos) end = tail.size();
    words.emplace_back(tail.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

void ReadSwitches(std::string_view tail, Settings& settings) {
  for (const std::string& raw : CommandWords(tail)) {
    std::string word = UpperCase(raw);
    // /NOBULL also begins with /N and is kept out here, or it would overwrite the node number.
    // "/n12" becomes "/N12", whose "12" gives node 12.
    if (word.compare(0, 2, "/N") == 0 && word != "/NOBULL") {
      settings.nodeNumber = static_cast<float>(NumericValue(word.substr(2)));
    }
    if (word == "/T") settings.snapshotRun = true;
    if (word == "/L") settings.logCall = true;
    if (word == "/B") settings.skipProcessing = true;
    if (word == "/F") settings.frontDoor = true;
    if (word == "/CT") settings.todaysCallers = true;
    if (word == "/CY") settings.yesterdaysCallers = true;
    if (word == "/NOBULL") settings.noGraphs = true;
  }
}

}  // namespace kestrel
