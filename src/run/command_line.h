// The switches of the command tail, and the program directory.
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

// The directory of the executable as it was started, ending in "/":
// argv0's directory when argv0 holds a "/", otherwise the first PATH entry
// that holds an executable of that name; made absolute against `cwd`.
// Symlinks are not resolved. Empty when it cannot be found.
std::string ProgramDirectoryOf(std::string_view argv0, const char* path_env,
                               std::string_view cwd);

}  // namespace kestrel

#endif  // KESTREL_RUN_COMMAND_LINE_H_
