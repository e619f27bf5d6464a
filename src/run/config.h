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

// The keys, in the order lines are tested against them.
const std::vector<std::string_view>& ConfigurationKeys();

// A key's form, as its value is taken from its line.
enum class KeyForm { kText, kDirectory, kNumber, kDigit, kYesNo, kColourPair };
// What a text key's value names.
enum class KeyNames { kNothing, kFile, kDirectory };

KeyForm FormOfKey(std::string_view key);
KeyNames WhatKeyNames(std::string_view key);
// The letter a yes/no key compares with ('Y', or 'N' for SHOWSYSOP).
char LetterOfKey(std::string_view key);
// A colour key's pair.
ColourPair ColourSetting(const Settings& settings, std::string_view key);

// The key whose line `line` is (its first characters, upper-cased, are the
// key), or the empty text for a comment or any other line.
std::string_view KeyOfLine(std::string_view line);

// A key's value in the settings as a text: a text or directory as stored,
// a number in its shortest form, a digit, a yes/no key's letter when set
// and "no" otherwise, a colour pair as "foreground,background".
std::string SettingText(const Settings& settings, std::string_view key);

}  // namespace kestrel

#endif  // KESTREL_RUN_CONFIG_H_
