// kestrel.cfg: key lines (the key in any case, one separator character, the
// value), ";" comments, everything else ignored.
#ifndef KESTREL_RUN_CONFIG_H_
#define KESTREL_RUN_CONFIG_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"

namespace kestrel {

inline constexpr const char kConfigFileName[] = "kestrel.cfg";

// Takes the key lines into the settings; a later line of a key wins. A
// text, directory, number or colour key with nothing after the key, and a
// colour pair without a comma, are the fatal error "Illegal function call".
void ParseConfiguration(const std::vector<std::string>& lines,
                        Settings& settings);

// Reads kestrel.cfg from the program directory (which ends in "/").
// A missing file is the fatal error "File not found".
void ReadConfiguration(const std::string& program_dir, Settings& settings);

// The 22 keys, in the order lines are tested against them.
const std::vector<std::string_view>& ConfigurationKeys();

}  // namespace kestrel

#endif  // KESTREL_RUN_CONFIG_H_
