#include "textio/format.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(FormatPrintTest, StringAndDigitFieldsWithOverflow) {
  // A 4-wide string field, a blank, a 2-wide digit field, a blank and a
  // 1-wide digit field.
  EXPECT_EQ(FormatPrint("\\  \\ ## #", {"Kestrel", 5, 123}), "Kest  5 %123");
}

TEST(FormatPrintTest, FieldCases) {
  struct Case {
    const char* templ;
    FormatItem item;
    const char* expected;
  } cases[] = {
      {"\\      \\", "Owl42", "Owl42   "},
      {"\\      \\", "Kestrel Bbs!", "Kestrel "},
      {"\\ \\", "", "   "},
      {"##", 7, " 7"},
      {"##", 123, "%123"},
      {"##", -5, "-5"},
      {"##", -12, "%-12"},
      {"###", 0, "  0"},
      {"#####", 32767, "32767"},
      {"#####", -32768, "%-32768"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPrint(c.templ, {c.item}), c.expected) << c.templ;
  }
}

TEST(FormatPrintTest, LiteralsAroundFieldsAndTheUnusedRest) {
  EXPECT_EQ(FormatPrint("<\\ \\>-->##+", {"ab", 3}), "<ab >--> 3+");
  // The literals after the last item's field are printed; the next field
  // and what follows it are not.
  EXPECT_EQ(FormatPrint("[\\ \\] x ## y", {"abc"}), "[abc] x ");
  // A backslash that does not close a field is a literal.
  EXPECT_EQ(FormatPrint("a\\b ##", {4}), "a\\b  4");
}

TEST(FormatTemplateTest, AppendsTextsAsFormatPrintDoes) {
  struct Case {
    const char* templ;
    std::initializer_list<std::string_view> texts;
    const char* expected;
  } cases[] = {
      {"\\  \\ ## #", {"Kestrel", "5", "123"}, "Kest  5 %123"},
      {"<\\ \\>-->##+", {"ab", "3"}, "<ab >--> 3+"},
      {"[\\ \\] x ## y", {"abc"}, "[abc] x "},
      {"a\\b ##", {"4"}, "a\\b  4"},
      // A text for every string field, cut or filled to its width.
      {"<\\ \\|\\  \\>", {"ab", "cdefg"}, "<ab |cdef>"},
      {"<\\ \\|\\  \\>", {"", "x"}, "<   |x   >"},
      // More texts than fields: the template starts over.
      {"[\\ \\]", {"a", "bcde"}, "[a  ][bcd]"},
      // No field: the literals alone, whatever the texts.
      {"--", {"x"}, "--"},
      {"\\ \\|", {}, ""},
  };
  for (const Case& c : cases) {
    const FormatTemplate templ(c.templ);
    // Appended after what is there; the parsed template is used twice.
    std::string out = "=";
    templ.AppendTo(out, c.texts);
    templ.AppendTo(out, c.texts);
    EXPECT_EQ(out, std::string("=") + c.expected + c.expected) << c.templ;
  }
}

}  // namespace
}  // namespace kestrel
