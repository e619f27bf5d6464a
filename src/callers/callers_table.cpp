#include "callers/callers_table.h"

#include <charconv>
#include <cstring>

#include "records/lastcall.h"
#include "textio/text.h"

namespace kestrel {

namespace {

// A Baud of 0 is shown as 14400.
constexpr uint16_t kBaudOfZero = 14400;

CallerEntry EntryOf(const LastCallRecord& record, bool call_handles) {
  CallerEntry entry;
  entry.times = record.Times();
  entry.baud = record.Baud() == 0 ? kBaudOfZero : record.Baud();
  // A caller chooses the name; it must not carry an escape sequence or a
  // line break into the bulletin the next callers read.
  std::string name =
      BlankControlBytes(call_handles ? record.Handle() : record.Name());
  entry.nameLength = static_cast<uint8_t>(name.size());
  std::memcpy(entry.name, name.data(), name.size());
  std::string log_on = record.LogOn();
  std::string log_off = record.LogOff();
  std::memcpy(entry.logOn, log_on.data(), sizeof entry.logOn);
  std::memcpy(entry.logOff, log_off.data(), sizeof entry.logOff);
  return entry;
}

}  // namespace

RowTexts::RowTexts(size_t row, const CallerEntry& entry)
    : name_(entry.name), nameLength_(entry.nameLength) {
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
        std::to_chars(calls_, calls_ + sizeof calls_, entry.times).ptr - calls_);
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

CallersTable BuildCallersTable(const Settings& settings, const RecordFile& lastcall) {
  CallersTable table;
  VisitLastCalls(lastcall, [&](const LastCallRecord& record) {
    if (record.Times() == 0) return false;
    if (!(settings.hideSysop && record.Hidden())) {
      table.push_back(EntryOf(record, settings.callHandles));
    }
    return true;
  });
  return table;
}

}  // namespace kestrel
