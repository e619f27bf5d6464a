// Formatted print: a template of string fields ("\ \", width = blanks + 2)
// and digit fields ("#" runs), every other byte a literal, filled with a
// list of items.
#ifndef KESTREL_TEXTIO_FORMAT_H_
#define KESTREL_TEXTIO_FORMAT_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// A text or a number to print through a field.
class FormatItem {
 public:
  FormatItem(std::string_view text) : isText_(true), text_(text) {}
  FormatItem(const char* text) : isText_(true), text_(text) {}
  FormatItem(const std::string& text) : isText_(true), text_(text) {}
  FormatItem(double number) : number_(number) {}
  FormatItem(int number) : number_(number) {}
  FormatItem(long number) : number_(static_cast<double>(number)) {}
  FormatItem(long long number) : number_(static_cast<double>(number)) {}

  bool is_text() const { return isText_; }
  const std::string& text() const { return text_; }
  double number() const { return number_; }

 private:
  bool isText_ = false;
  std::string text_;
  double number_ = 0;
};

// Prints the items through the template: the literals before the first
// field, then each item in the next field followed by the literals up to the
// next field (or the end of the template). A text is cut or filled with
// blanks to the string field's width; a number is right-aligned in the digit
// field, and one that does not fit is printed in full after a "%", so the
// output grows. More items than fields start the template over.
std::string FormatPrint(std::string_view templ,
                        std::initializer_list<FormatItem> items);

// A template parsed once, for rows printed many times: the same output as
// FormatPrint with text items, appended to `out` without a text of its own
// per field.
class FormatTemplate {
 public:
  explicit FormatTemplate(std::string_view templ);

  void AppendTo(std::string& out,
                std::initializer_list<std::string_view> texts) const;

 private:
  struct Field {
    size_t start = 0;  // offset in the template
    size_t length = 0;
    bool digits = false;
  };

  std::string text_;
  std::string blanked_;  // the template with blanks in its fields
  std::vector<Field> fields_;
  bool stringFieldsOnly_ = true;
};

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_FORMAT_H_
