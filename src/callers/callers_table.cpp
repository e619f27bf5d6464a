#include "callers/callers_table.h"

#include <charconv>
#include <cstring>

#include "records/lastcall.h"
#include "textio/text.h"

namespace kestrel {

namespace {

// A Baud of 0 is shown as 14400.
constexpr uint16_t kBaudOfZero = 14400;

// The first n characters of a length-prefixed name field, n its length
// byte (at most the field's 35), with the bytes that would break a
// bulletin made blanks: a caller chooses the name, and it must not carry
// an escape sequence or a line break into the bulletin the next callers
// read.
template <class NameField>
void TakeName(const LastCallRecord& record, NameField field,
              CallerEntry& entry) {
  auto characters = FieldBytes(record.bytes, CharactersOf(field));
  size_t n = LoadByte(record.bytes, Field<NameField::offset, 1>{});
  if (n > characters.size()) n = characters.size();
  for (size_t i = 0; i < n; ++i) {
    char c = static_cast<char>(characters[i]);
    entry.name[i] = c == 10 || c == 13 || c == 26 || c == 27 ? ' ' : c;
  }
  std::memset(entry.name + n, ' ', sizeof entry.name - n);
  entry.nameLength = static_cast<uint8_t>(n);
}

template <class TimeField>
void TakeTime(const LastCallRecord& record, TimeField field, char (&out)[5]) {
  auto characters = FieldBytes(record.bytes, CharactersOf(field));
  static_assert(characters.size() == sizeof out);
  std::memcpy(out, characters.data(), sizeof out);
}

// Adds the entry of a record; false at the end of the table.
bool AddToTable(const Settings& settings, const LastCallRecord& record,
                CallersTable& table) {
  CallerEntry entry;
  RecordTake take = TakeRecord(settings, record, entry);
  if (take == RecordTake::kEntry) table.push_back(entry);
  return take != RecordTake::kEnd;
}

}  // namespace

RowTexts::RowTexts(size_t row, const CallerEntry& entry)
    : row_(row), name_(entry.name), nameLength_(entry.nameLength) {
  number_[0] = ' ';
  numberLength_ = static_cast<size_t>(
      std::to_chars(number_ + 1, number_ + sizeof number_, row).ptr - number_);
  baudLength_ = static_cast<size_t>(
      std::to_chars(baud_, baud_ + sizeof baud_, entry.baud).ptr - baud_);
  std::memcpy(span_, entry.logOn, sizeof entry.logOn);
  span_[5] = '-';
  std::memcpy(span_ + 6, entry.logOff, sizeof entry.logOff);
  newCaller_ = entry.times == 1;
  if (newCaller_) {
    std::memcpy(calls_, "New", 3);
    callsLength_ = 3;
  } else {
    callsLength_ = static_cast<size_t>(
        std::to_chars(calls_, calls_ + sizeof calls_, entry.times).ptr -
        calls_);
  }
}

namespace {

// The decimal text of `value` cut or filled with blanks to the kWidth
// characters at `cell`: only its leading digits are formed.
template <size_t kWidth>
void PutDigits(char* cell, uint64_t value) {
  static_assert(kWidth <= 5);
  constexpr uint64_t kLimits[] = {1, 10, 100, 1000, 10000, 100000};
  while (value >= kLimits[kWidth]) value /= 10;
  size_t digits = 1;
  while (digits < kWidth && value >= kLimits[digits]) ++digits;
  for (size_t i = digits; i < kWidth; ++i) cell[i] = ' ';
  for (size_t i = digits; i-- > 0; value /= 10)
    cell[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

RowCells::RowCells(size_t number_of_row, const CallerEntry& entry)
    : row(number_of_row), newCaller(entry.times == 1) {
  // A blank, then the row number: " 1 ", " 12", and " 10" for row 100.
  number[0] = ' ';
  PutDigits<sizeof number - 1>(number + 1, number_of_row);
  static_assert(sizeof name <= sizeof entry.name);
  std::memcpy(name, entry.name, sizeof name);  // blanks past its length
  PutDigits<sizeof baud>(baud, entry.baud);
  std::memcpy(span, entry.logOn, sizeof entry.logOn);
  span[5] = '-';
  std::memcpy(span + 6, entry.logOff, sizeof entry.logOff);
  if (newCaller) {
    std::memcpy(calls, "New", 3);
  } else if (entry.times < 0) {
    // "-" and the leading digits: "-5 ", "-12" for -1234.
    calls[0] = '-';
    PutDigits<sizeof calls - 1>(
        calls + 1, static_cast<uint64_t>(-static_cast<int64_t>(entry.times)));
  } else {
    PutDigits<sizeof calls>(calls, static_cast<uint64_t>(entry.times));
  }
}

std::string CallerEntry::NameText() const {
  return std::string(RowTexts(1, *this).name());
}

std::string CallerEntry::BaudText() const {
  return std::string(RowTexts(1, *this).baud());
}

std::string CallerEntry::CallsText() const {
  return std::string(RowTexts(1, *this).calls());
}

std::string CallerEntry::SpanText() const {
  return std::string(RowTexts(1, *this).span());
}

RecordTake TakeRecord(const Settings& settings, const LastCallRecord& record,
                      CallerEntry& entry) {
  entry.times = record.Times();
  if (entry.times == 0) return RecordTake::kEnd;
  if (settings.hideSysop && record.Hidden()) return RecordTake::kSkip;
  entry.baud = record.Baud() == 0 ? kBaudOfZero : record.Baud();
  if (settings.callHandles) {
    TakeName(record, kLastCallHandle, entry);
  } else {
    TakeName(record, kLastCallName, entry);
  }
  TakeTime(record, kLastCallLogOn, entry.logOn);
  TakeTime(record, kLastCallLogOff, entry.logOff);
  return RecordTake::kEntry;
}

CallersTable BuildCallersTable(const Settings& settings,
                               const RecordFile& lastcall) {
  CallersTable table;
  VisitLastCalls(lastcall, [&](const LastCallRecord& record) {
    return AddToTable(settings, record, table);
  });
  return table;
}

CallersTable BuildCallersTable(const Settings& settings,
                               LastCallsOfRun& lastcalls) {
  CallersTable table;
  lastcalls.VisitAll(RecordFile::Access::kReadWrite,
                     [&](const LastCallRecord& record) {
                       return AddToTable(settings, record, table);
                     });
  return table;
}

}  // namespace kestrel
