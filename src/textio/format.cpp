#include "textio/format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "textio/text.h"

namespace kestrel {

namespace {

struct Field {
  size_t start = 0;  // offset in the template
  size_t length = 0;
  bool digits = false;
};

// The next field at or after `from`, or a field of length 0 at the end.
Field NextField(std::string_view templ, size_t from) {
  for (size_t i = from; i < templ.size(); ++i) {
    if (templ[i] == '#') {
      size_t j = i;
      while (j < templ.size() && templ[j] == '#') ++j;
      return {i, j - i, true};
    }
    if (templ[i] == '\\') {
      size_t j = i + 1;
      while (j < templ.size() && templ[j] == ' ') ++j;
      if (j < templ.size() && templ[j] == '\\') return {i, j - i + 1, false};
    }
  }
  return {templ.size(), 0, false};
}

std::string DigitsOf(double number) {
  double whole = std::nearbyint(number);
  // Counts and record numbers take the integer path; only a huge or odd
  // value needs the floating-point printer.
  if (std::fabs(whole) < 9e18)
    return std::to_string(static_cast<long long>(whole));
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", whole);
  return buffer;
}

// A text in a field: a string field cuts it or fills it with blanks to the
// width; a digit field puts blanks in front, or a "%" when it is too long.
void AppendText(std::string& out, std::string_view text, size_t width,
                bool digits) {
  if (!digits) {
    size_t shown = text.size() < width ? text.size() : width;
    out.append(text.data(), shown);
    out.append(width - shown, ' ');
  } else if (text.size() > width) {
    out += '%';
    out.append(text);
  } else {
    out.append(width - text.size(), ' ');
    out.append(text);
  }
}

// An item in its field: a text as it stands, a number as its digits in a
// digit field and as its signed number text in a string field.
void AppendItem(std::string& out, const FormatItem& item, const Field& field) {
  if (item.is_text()) {
    AppendText(out, item.text(), field.length, field.digits);
  } else if (field.digits) {
    AppendText(out, DigitsOf(item.number()), field.length, true);
  } else {
    AppendText(out, SignedNumberText(static_cast<float>(item.number())),
               field.length, false);
  }
}

}  // namespace

FormatTemplate::FormatTemplate(std::string_view templ) : text_(templ) {
  for (auto field = NextField(text_, 0); field.length != 0;
       field = NextField(text_, field.start + field.length)) {
    fields_.push_back({field.start, field.length, field.digits});
    if (field.digits) stringFieldsOnly_ = false;
  }
  blanked_ = text_;
  for (const Field& field : fields_) {
    std::memset(blanked_.data() + field.start, ' ', field.length);
  }
}

void FormatTemplate::AppendTo(
    std::string& out, std::initializer_list<std::string_view> texts) const {
  if (fields_.empty()) {
    out.append(text_);  // no field: the literals only
    return;
  }
  if (texts.size() == fields_.size() && stringFieldsOnly_) {
    // Each text fills its field to the width: the template itself, with
    // the fields overwritten.
    // The fields of `blanked_` are blanks already: only the texts are
    // copied in.
    size_t at = out.size();
    out.append(blanked_);
    char* line = out.data() + at;
    auto field = fields_.begin();
    for (std::string_view text : texts) {
      size_t shown = text.size() < field->length ? text.size() : field->length;
      if (shown > 0) std::memcpy(line + field->start, text.data(), shown);
      ++field;
    }
    return;
  }
  out.append(text_, 0, fields_[0].start);
  size_t next = 0;
  for (std::string_view text : texts) {
    if (next == fields_.size()) {
      // More items than fields: the template starts over.
      next = 0;
      out.append(text_, 0, fields_[0].start);
    }
    const Field& field = fields_[next++];
    AppendText(out, text, field.length, field.digits);
    size_t after = field.start + field.length;
    size_t until = next < fields_.size() ? fields_[next].start : text_.size();
    out.append(text_, after, until - after);
  }
}

std::string FormatPrint(std::string_view templ,
                        std::initializer_list<FormatItem> items) {
  std::string out;
  Field field = NextField(templ, 0);
  out.append(templ.substr(0, field.start));
  if (field.length == 0) return out;  // no field: the literals only
  for (const FormatItem& item : items) {
    if (field.length == 0) {
      // More items than fields: the template starts over.
      field = NextField(templ, 0);
      out.append(templ.substr(0, field.start));
    }
    AppendItem(out, item, field);
    size_t after = field.start + field.length;
    field = NextField(templ, after);
    out.append(templ.substr(after, field.start - after));
  }
  return out;
}

}  // namespace kestrel
