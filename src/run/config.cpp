/*
 * Turns kestrel.cfg into settings through one constant table, whose rows tie a key's name and form
 * to the settings member it fills. ParseLine finds the row for a line and TakeValue converts the
 * text after the separator; SettingText goes the other way, from the member back to text. When
 * warnings are asked for, ReadConfiguration also reads values without their leading blanks to
 * compare, and remembers the line closest to a USERS line in case no directory is read. A
 * malformed value ends in Fatal, with the lines before it already in the settings.
 */
#include "run/config.h"

#include <algorithm>
#include <span>
#include <utility>

#include "textio/fatal.h"
#include "textio/path.h"
#include "textio/text.h"
#include "textio/text_encoding.h"
#include "textio/textfile.h"

namespace kestrel {

namespace {

char UpperCaseLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

using Form = KeyForm;

// One row of the key table. The form decides which member pointer must be set: text for kText and
// kDirectory, and number, digit, flag or colour for the other forms. TakeValue and SettingText
// follow that pointer without a null test, so form and pointer have to agree in every row.
struct Key {
  std::string_view name;
  Form form;
  char letter;  // the yes/no letter
  std::string Settings::*text = nullptr;
  float Settings::*number = nullptr;
  int Settings::*digit = nullptr;
  bool Settings::*flag = nullptr;
  ColourPair Settings::*colour = nullptr;
  bool Settings::*given = nullptr;  // set when the key's line is read
  KeyNames names = KeyNames::kNothing;
};

constexpr Key TextKey(std::string_view name, std::string Settings::*field) {
  return {name, Form::kText, 0, field};
}
// A text key whose value names a file or a directory.
constexpr Key PathKey(std::string_view name, std::string Settings::*field,
                      KeyNames names) {
  Key key = TextKey(name, field);
  key.names = names;
  return key;
}
constexpr Key NumberKey(std::string_view name, float Settings::*field) {
  // The values are positional: the nullptr fills the text pointer. A member inserted into Key
  // before the last one used would shift these and the rows written out in full.
  return {name, Form::kNumber, 0, nullptr, field};
}
constexpr Key YesNoKey(std::string_view name, char letter,
                       bool Settings::*field) {
  return {name, Form::kYesNo, letter, nullptr, nullptr, nullptr, field};
}
constexpr Key ColourKey(std::string_view name, ColourPair Settings::*field) {
  return {name,    Form::kColourPair, 0,       nullptr,
          nullptr, nullptr,           nullptr, field};
}

// The table is constant data: looking a key up runs no code to make it.
constexpr Key kKeys[] = {
    {"USERS", Form::kDirectory, 0, &Settings::usersDir, nullptr, nullptr,
     nullptr, nullptr, nullptr, KeyNames::kDirectory},
    PathKey("RAPATH", &Settings::raPath, KeyNames::kDirectory),
    PathKey("ANSCALL", &Settings::ansCallFile, KeyNames::kFile),
    PathKey("ANSMESS", &Settings::ansMessFile, KeyNames::kFile),
    PathKey("ASCCALL", &Settings::ascCallFile, KeyNames::kFile),
    PathKey("ASCMESS", &Settings::ascMessFile, KeyNames::kFile),
    NumberKey("CALLGOAL", &Settings::callGoal),
    NumberKey("MESSGOAL", &Settings::messGoal),
    PathKey("FRODOLOG", &Settings::frodoLog, KeyNames::kFile),
    PathKey("FRODOPATH", &Settings::frodoPath, KeyNames::kDirectory),
    PathKey("TEXTFILES", &Settings::textFiles, KeyNames::kDirectory),
    TextKey("BOARDNAME", &Settings::boardName),
    {"CALLERS", Form::kDigit, 0, nullptr, nullptr, &Settings::callersMode},
    YesNoKey("CALLHANDLES", 'Y', &Settings::callHandles),
    YesNoKey("SHOWSYSOP", 'N', &Settings::hideSysop),
    YesNoKey("FDHIS", 'Y', &Settings::fdHis),
    YesNoKey("FDLOG", 'Y', &Settings::fdLog),
    YesNoKey("FDLAST", 'Y', &Settings::fdLast),
    ColourKey("GRAPH", &Settings::graphColour),
    ColourKey("BORDER", &Settings::borderColour),
    ColourKey("NUMBER", &Settings::numberColour),
    ColourKey("GOAL", &Settings::goalColour),
    // Optional: without it no web pages are written.
    {"WEBPATH", Form::kText, 0, &Settings::webPath, nullptr, nullptr, nullptr,
     nullptr, &Settings::webPathGiven, KeyNames::kDirectory},
};

std::span<const Key> Keys() { return kKeys; }

// Converts the value of a line whose key is already matched. In "FDLOG=Y" the key has 5
// characters, so line[5] is the separator and line[6] the first character of the value. A digit or
// yes/no key may end its line right after the name; the other forms call Fatal for that.
void TakeValue(const Key& key, std::string_view line, Settings& settings) {
  size_t k = key.name.size();
  // The value starts after the one separator character, which is never
  // looked at.
  std::string_view value =
      line.size() > k + 1 ? line.substr(k + 1) : std::string_view();
  // The null character stands for a missing value: it reads as digit 0 and equals no yes/no
  // letter.
  char first = line.size() > k + 1 ? line[k + 1] : '\0';
  switch (key.form) {
    case Form::kDigit:
      // One character is read: "CALLERS=25" gives 2, and "CALLERS= 2" gives 0 because the blank is
      // no digit.
      settings.*key.digit = first >= '0' && first <= '9' ? first - '0' : 0;
      return;
    case Form::kYesNo:
      // Any other character clears the flag, so a later line can undo an earlier one. For
      // SHOWSYSOP the letter is N, so "SHOWSYSOP=N" sets hideSysop.
      settings.*key.flag = UpperCaseLetter(first) == key.letter;
      return;
    default:
      break;
  }
  // The other forms need at least the separator character.
  if (line.size() == k) Fatal(kIllegalFunctionCall, std::string(line));
  // A separator with nothing after it gets this far: "TEXTFILES=" stores an empty text.
  switch (key.form) {
    case Form::kText:
      // Leading blanks stay in the value; BlankValueReading finds them by their effect.
      settings.*key.text = TrimRight(value);
      break;
    case Form::kDirectory: {
      // Only blanks, or nothing, is no USERS directory at all, not the root.
      std::string dir = Trim(value);
      // Either slash counts as the ending, so "C:\RA" becomes "C:\RA/" while "C:\RA\" stays as it
      // is.
      if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '/';
      settings.*key.text = dir;
      break;
    }
    case Form::kNumber:
      settings.*key.number = static_cast<float>(NumericValue(TrimRight(value)));
      break;
    case Form::kColourPair: {
      std::string pair = Trim(value);
      // The first comma divides the pair: "14,1" gives 14 and 1, and a second comma would stay in
      // the second part.
      size_t comma = pair.find(',');
      if (comma == std::string::npos)
        Fatal(kIllegalFunctionCall, std::string(line));
      settings.*key.colour = {
          static_cast<float>(NumericValue(pair.substr(0, comma))),
          static_cast<float>(NumericValue(pair.substr(comma + 1)))};
      break;
    }
    default:
      break;
  }
}

}  // namespace

const std::vector<std::string_view>& ConfigurationKeys() {
  // Built once, at the first call. The views point at the names in the constant table, so they
  // stay valid for the whole run.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Key& key : Keys()) out.push_back(key.name);
    return out;
  }();
  return names;
}

std::string_view KeyOfLine(std::string_view line) {
  if (!line.empty() && line[0] == ';') return {};
  for (const Key& key : Keys()) {
    // Only the beginning of the line is compared and the separator is not tested, so "usersdir=x"
    // counts as a USERS line here, just as in ParseLine.
    if (line.size() >= key.name.size() &&
        UpperCase(std::string(line.substr(0, key.name.size()))) == key.name) {
      return key.name;
    }
  }
  return {};
}

namespace {

// Names are compared exactly, so they must be in upper case. An unknown name gives null, for which
// the lookups below return a neutral default.
const Key* FindKey(std::string_view name) {
  for (const Key& key : Keys()) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

}  // namespace

KeyForm FormOfKey(std::string_view name) {
  const Key* key = FindKey(name);
  return key != nullptr ? key->form : KeyForm::kText;
}

KeyNames WhatKeyNames(std::string_view name) {
  const Key* key = FindKey(name);
  return key != nullptr ? key->names : KeyNames::kNothing;
}

char LetterOfKey(std::string_view name) {
  const Key* key = FindKey(name);
  return key != nullptr ? key->letter : '\0';
}

ColourPair ColourSetting(const Settings& settings, std::string_view name) {
  const Key* key = FindKey(name);
  // The pointer is tested as well, because a key of another form is found but has no colour
  // member.
  return key != nullptr && key->colour != nullptr ? settings.*key->colour
                                                  : ColourPair{};
}

std::string SettingText(const Settings& settings, std::string_view name) {
  for (const Key& key : Keys()) {
    if (key.name != name) continue;
    switch (key.form) {
      case Form::kText:
      case Form::kDirectory:
        return settings.*key.text;
      case Form::kNumber:
        return NumberText(settings.*key.number);
      case Form::kDigit:
        return std::to_string(settings.*key.digit);
      case Form::kYesNo:
        // The letter shows that the flag is set, not that the answer is yes: SHOWSYSOP gives "N"
        // when hideSysop is true.
        return settings.*key.flag ? std::string(1, key.letter) : "no";
      case Form::kColourPair: {
        const ColourPair& pair = settings.*key.colour;
        return NumberText(pair.foreground) + "," + NumberText(pair.background);
      }
    }
  }
  return {};
}

namespace {

// Takes one line of kestrel.cfg into the settings. Gives the key of a key
// line, nothing for any other line.
const Key* ParseLine(std::string_view line, Settings& settings) {
  if (line.empty() || line[0] == ';') return nullptr;
  const char first = UpperCaseLetter(line[0]);
  for (const Key& key : Keys()) {
    if (key.name[0] == first && line.size() >= key.name.size() &&
        EqualsIgnoringCase(line.substr(0, key.name.size()), key.name)) {
      TakeValue(key, line, settings);
      // Set only after the value was taken. It tells a line with an empty value, "WEBPATH=", from
      // no line at all.
      if (key.given != nullptr) settings.*key.given = true;
      return &key;  // no key begins another
    }
  }
  return nullptr;
}

// The fewest one-character edits from a to b.
size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: after round i, row[j] holds the edits from the first
  // i characters of a to the first j of b. "USER" to "USERS" gives 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, because the next column needs it as its diagonal.
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                         diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// What a key line whose value begins with a blank that changes what it
// reads as reads as, or the empty text. `settings` holds the line's value.
std::string BlankValueReading(const Key& key, std::string_view line,
                              const Settings& settings) {
  // The line is read a second time without the blanks and the two results are compared as texts.
  // For "FDHIS= Y" they are "no" and "Y", so there is something to warn of; for "CALLGOAL= 50"
  // both are the same number, and the result is empty.
  const size_t k = key.name.size();
  if (key.name == "BOARDNAME" || line.size() <= k + 1 || line[k + 1] != ' ')
    return {};
  const size_t text = line.find_first_not_of(' ', k + 1);
  if (text == std::string_view::npos) return {};  // only blanks: empty
  // The second reading goes into a copy, so the settings of the run keep what the line really
  // says.
  Settings without = settings;
  const std::string trimmed =
      std::string(line.substr(0, k + 1)) + std::string(line.substr(text));
  TakeValue(key, trimmed, without);
  const std::string as_read = SettingText(settings, key.name);
  const std::string meant = SettingText(without, key.name);
  if (as_read == meant) return {};
  std::string reading;
  switch (key.form) {
    case Form::kText:
      reading = "\"" + as_read + "\", not \"" + meant + "\"";
      break;
    case Form::kYesNo:
      // A blank never equals the letter, so a difference here can only mean that the letter
      // follows the blanks.
      reading = std::string("not ") + key.letter;
      break;
    default:
      reading = as_read + ", not " + meant;
      break;
  }
  return std::string(key.name) + "'s value begins with a blank and reads as " +
         reading + " (one separator only after the key)";
}

// The line of a kestrel.cfg without a USERS directory that comes closest
// to a USERS line.
struct UsersHint {
  int line = 0;       // 0: none
  std::string text;   // what follows "line n: "
  int usersLine = 0;  // the last USERS line, which held only blanks
};

void NoteUsersHint(std::string_view line, int number, UsersHint& hint) {
  // The first line that gives a hint is kept, and later ones are not looked at.
  if (hint.line != 0 || line.empty() || line[0] == ';') return;
  if (line[0] == ' ' || line[0] == '\t') {
    if (KeyOfLine(TrimLeft(line)) == "USERS") {
      hint.line = number;
      hint.text = "it begins with a blank, so it is no USERS line";
    }
    return;
  }
  // The word ends at the first separator, or with the line if there is none. "USRES=C:\RA" gives
  // "USRES", two edits from USERS, and so becomes the hint.
  const std::string word(line.substr(0, line.find_first_of(" =:\t")));
  if (NearestKey(UpperCase(word)) == "USERS") {
    hint.line = number;
    hint.text = "is " + word + " meant to be USERS?";
  }
}

std::string NoUsersWarning(const std::string& path, const UsersHint& hint) {
  const std::string lost = ", so no call is counted and no graph is written";
  // A USERS line without a directory explains more than a misspelt one, so it goes before the
  // hint.
  if (hint.usersLine != 0) {
    return "Warning: the USERS line (line " + std::to_string(hint.usersLine) +
           ") of " + path + " holds no directory" + lost;
  }
  std::string text = "Warning: no USERS line in " + path + lost;
  if (hint.line != 0)
    text += "; line " + std::to_string(hint.line) + ": " + hint.text;
  return text;
}

}  // namespace

std::string BlankValueReadingOf(std::string_view line) {
  // Fresh settings are enough, because the comparison concerns only the key of this one line.
  Settings settings;
  const Key* key = ParseLine(line, settings);
  return key == nullptr ? std::string()
                        : BlankValueReading(*key, line, settings);
}

std::string_view NearestKey(std::string_view word) {
  std::string_view best;
  size_t best_distance = 3;  // at most two edits away
  for (std::string_view key : ConfigurationKeys()) {
    size_t distance = EditDistance(word, key);
    // Strictly smaller, so of two keys equally far away the one earlier in the table wins.
    if (distance < best_distance) {
      best = key;
      best_distance = distance;
    }
  }
  return best;
}

void ParseConfiguration(const std::vector<std::string>& lines,
                        Settings& settings) {
  for (const std::string& line : lines) ParseLine(line, settings);
}

void ReadConfiguration(const std::string& program_dir, Settings& settings,
                       ConfigurationWarnings* warnings) {
  // The lines are taken from the file's bytes as they stand, or from its
  // text in CP437 when a mark says it is UTF-16 or UTF-8.
  const std::string path = JoinPath(program_dir, kConfigFileName);
  const Cp437Text text = TextInCp437(ReadTextBytes(path));
  if (warnings == nullptr) {
    ForEachTextLine(text.text,
                    [&](std::string_view line) { ParseLine(line, settings); });
    return;
  }
  int number = 0;
  UsersHint hint;
  ForEachTextLine(text.text, [&](std::string_view line) {
    // Counted before any test, so that comments and ignored lines count too and the number fits
    // the file.
    ++number;
    const Key* key = ParseLine(line, settings);
    if (key == nullptr) {
      NoteUsersHint(line, number, hint);
      return;
    }
    // USERS is the only row of this form. A second kDirectory key would be taken for a USERS line
    // here.
    if (key->form == Form::kDirectory) hint.usersLine = number;
    // Comes after ParseLine, since it compares against the value this line has just put into the
    // settings.
    const std::string reading = BlankValueReading(*key, line, settings);
    if (!reading.empty()) {
      warnings->blankValues.push_back("Warning: kestrel.cfg line " +
                                      std::to_string(number) + ": " + reading);
    }
  });
  // Decided after the last line, because a later USERS line may still give or empty the directory.
  if (!settings.usersDir.empty()) return;
  warnings->noUsers = NoUsersWarning(path, hint);
}

}  // namespace kestrel
