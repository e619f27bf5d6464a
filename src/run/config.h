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

// What a run warns of in kestrel.cfg, each once, on the error output.
struct ConfigurationWarnings {
  // "Warning: " lines, one for each key line whose value begins with a
  // blank that changes what it reads as: a path or text key's value keeps
  // it, a yes/no or digit key reads the blank. Not BOARDNAME, which may
  // begin with blanks on purpose, and not USERS, a number or a colour
  // pair, which read the same without the blanks.
  std::vector<std::string> blankValues;
  // When no USERS directory was read, the "Warning: " line that no call
  // is counted, naming kestrel.cfg and the line that comes closest to a
  // USERS line; empty otherwise.
  std::string noUsers;
};

// Reads kestrel.cfg from the program directory (which ends in "/").
// A missing file is the fatal error "File not found". With `warnings`
// given, also what the run warns of.
void ReadConfiguration(const std::string& program_dir, Settings& settings,
                       ConfigurationWarnings* warnings = nullptr);

// For a key line whose value begins with a blank that changes what it
// reads as, what the run's warning of it says after "Warning: kestrel.cfg
// line n: " ("FDHIS's value begins with a blank and reads as not Y (one
// separator only after the key)"); otherwise the empty text. A malformed
// line is the fatal error of its reading.
std::string BlankValueReadingOf(std::string_view line);

// The key a mistyped word (upper case) most likely meant: one at most two
// one-character edits away, the nearest first; otherwise the empty text.
std::string_view NearestKey(std::string_view word);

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
