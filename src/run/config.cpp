#include "run/config.h"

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

Key TextKey(std::string_view name, std::string Settings::*field) {
  return {name, Form::kText, 0, field};
}
// A text key whose value names a file or a directory.
Key PathKey(std::string_view name, std::string Settings::*field,
            KeyNames names) {
  Key key = TextKey(name, field);
  key.names = names;
  return key;
}
Key NumberKey(std::string_view name, float Settings::*field) {
  return {name, Form::kNumber, 0, nullptr, field};
}
Key YesNoKey(std::string_view name, char letter, bool Settings::*field) {
  return {name, Form::kYesNo, letter, nullptr, nullptr, nullptr, field};
}
Key ColourKey(std::string_view name, ColourPair Settings::*field) {
  return {name,    Form::kColourPair, 0,       nullptr,
          nullptr, nullptr,           nullptr, field};
}

const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = {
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
  return keys;
}

void TakeValue(const Key& key, std::string_view line, Settings& settings) {
  size_t k = key.name.size();
  // The value starts after the one separator character, which is never
  // looked at.
  std::string_view value =
      line.size() > k + 1 ? line.substr(k + 1) : std::string_view();
  char first = line.size() > k + 1 ? line[k + 1] : '\0';
  switch (key.form) {
    case Form::kDigit:
      settings.*key.digit = first >= '0' && first <= '9' ? first - '0' : 0;
      return;
    case Form::kYesNo:
      settings.*key.flag = UpperCaseLetter(first) == key.letter;
      return;
    default:
      break;
  }
  // The other forms need at least the separator character.
  if (line.size() == k) Fatal(kIllegalFunctionCall, std::string(line));
  switch (key.form) {
    case Form::kText:
      settings.*key.text = TrimRight(value);
      break;
    case Form::kDirectory: {
      // Only blanks, or nothing, is no USERS directory at all, not the root.
      std::string dir = Trim(value);
      if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '/';
      settings.*key.text = dir;
      break;
    }
    case Form::kNumber:
      settings.*key.number = static_cast<float>(NumericValue(TrimRight(value)));
      break;
    case Form::kColourPair: {
      std::string pair = Trim(value);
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
    if (line.size() >= key.name.size() &&
        UpperCase(std::string(line.substr(0, key.name.size()))) == key.name) {
      return key.name;
    }
  }
  return {};
}

namespace {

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

// Takes one line of kestrel.cfg into the settings.
void ParseLine(std::string_view line, Settings& settings) {
  if (line.empty() || line[0] == ';') return;
  const char first = UpperCaseLetter(line[0]);
  for (const Key& key : Keys()) {
    if (key.name[0] == first && line.size() >= key.name.size() &&
        EqualsIgnoringCase(line.substr(0, key.name.size()), key.name)) {
      TakeValue(key, line, settings);
      if (key.given != nullptr) settings.*key.given = true;
    }
  }
}

}  // namespace

void ParseConfiguration(const std::vector<std::string>& lines,
                        Settings& settings) {
  for (const std::string& line : lines) ParseLine(line, settings);
}

void ReadConfiguration(const std::string& program_dir, Settings& settings) {
  // The lines are taken from the file's bytes as they stand, or from its
  // text in CP437 when a mark says it is UTF-16 or UTF-8.
  const Cp437Text text =
      TextInCp437(ReadTextBytes(JoinPath(program_dir, kConfigFileName)));
  ForEachTextLine(text.text,
                  [&](std::string_view line) { ParseLine(line, settings); });
}

}  // namespace kestrel
