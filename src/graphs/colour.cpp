#include "graphs/colour.h"

#include <cmath>

namespace kestrel {

int PcColourOf(float number) {
  if (!std::isfinite(number)) return 0;
  // Every float is exact as a double, and fmod of whole numbers is exact,
  // so the rule holds for numbers of any size.
  double whole = std::nearbyint(static_cast<double>(number));  // halves to even
  double colour = std::fmod(whole, 32.0);
  if (colour < 0) colour += 32.0;
  return static_cast<int>(colour);
}

ConvertedColour ConvertColour(float number) {
  static constexpr int kAnsiForeground[8] = {30, 34, 32, 36, 31, 35, 33, 37};
  int colour = PcColourOf(number);
  ConvertedColour converted;
  converted.foreground = kAnsiForeground[colour % 8];
  converted.bold = (colour & 8) != 0 ? 1 : 0;
  converted.blink = (colour & 16) != 0 ? 5 : 0;
  return converted;
}

std::string GraphSequence(const ColourPair& pair) {
  ConvertedColour fore = ConvertColour(pair.foreground);
  int background = ConvertColour(pair.background).foreground + 10;
  int a = fore.bold;
  int b = fore.blink;
  if (a == 0) a = b;
  if (b == 0) b = a;
  std::string sequence = "\x1b[0";
  for (int number : {a, b, fore.foreground, background}) {
    sequence += ';';
    sequence += std::to_string(number);
  }
  sequence += 'm';
  return sequence;
}

GraphSequences BuildGraphSequences(const Settings& settings) {
  return {GraphSequence(settings.borderColour),
          GraphSequence(settings.numberColour),
          GraphSequence(settings.graphColour),
          GraphSequence(settings.goalColour)};
}

}  // namespace kestrel
