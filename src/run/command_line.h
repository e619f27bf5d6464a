// The switches of the command tail.
#ifndef KESTREL_RUN_COMMAND_LINE_H_
#define KESTREL_RUN_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"

namespace kestrel {

// The command words of a tail: only the blank separates words.
std::vector<std::string> CommandWords(std::string_view tail);

// Sets the switch fields from the tail. Words are upper-cased; a word that
// matches no switch is ignored; a later /N replaces an earlier one.
void ReadSwitches(std::string_view tail, Settings& settings);

// The switches ReadSwitches takes, as the user guide names them: "/N" (the
// node number follows it), "/T", "/L", "/B", "/F", "/CT", "/CY", "/NOBULL".
std::vector<std::string_view> SwitchWords();

// Whether ReadSwitches reads `word` (upper case) as a node number: "/N" and
// what follows it, but not "/NOBULL".
bool IsNodeSwitch(std::string_view word);

// Whether ReadSwitches reads `word` (upper case) as a switch that sets a
// flag: "/T", "/L", "/B", "/F", "/CT", "/CY", "/NOBULL".
bool IsFlagSwitch(std::string_view word);

}  // namespace kestrel

#endif  // KESTREL_RUN_COMMAND_LINE_H_
