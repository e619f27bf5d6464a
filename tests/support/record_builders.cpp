/*
 * Builds byte images of records from plain values, for tests to write to disk or compare with. A
 * builder starts from a string of zeros of the full record size, or from an empty one that the Put
 * helpers lengthen, then sets fields at fixed offsets; what it doesn't set stays zero. PutText
 * lays out the length-prefixed texts, while GetI16 and GetI32 read numbers back as signed.
 */
#include "support/record_builders.h"

#include <cstdint>

namespace kestrel::test {

// Keeps the low 16 bits: 2400 (0x0960) is stored as 60 09, and -1 as FF FF.
void PutU16(std::string& bytes, size_t offset, int value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& bytes, size_t offset, long long value) {
  if (bytes.size() < offset + 4) bytes.resize(offset + 4, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes[offset + static_cast<size_t>(i)] =
        static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// The final cast restores the sign, so FF FF gives -1 and not 65535. A field that runs past the
// end makes at() throw std::out_of_range.
int GetI16(std::string_view bytes, size_t offset) {
  auto lo = static_cast<unsigned char>(bytes.at(offset));
  auto hi = static_cast<unsigned char>(bytes.at(offset + 1));
  return static_cast<int16_t>(lo | hi << 8);
}

long long GetI32(std::string_view bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    // Goes from the highest byte down, so 01 02 00 00 builds up to 0x0201, which is 513.
    v = v << 8 |
        static_cast<unsigned char>(bytes.at(offset + static_cast<size_t>(i)));
  }
  return static_cast<int32_t>(v);
}

namespace {

// A length-prefixed text field of `width` bytes at `offset`: the length
// byte (the text's length unless `length` says otherwise), the text, then
// `padding` to the end of the field.
void PutText(std::string& record, size_t offset, size_t width,
             std::string_view text, int length, char padding) {
  record[offset] =
      static_cast<char>(length < 0 ? static_cast<int>(text.size()) : length);
  // Fills the whole field first, so the padding is left only behind the text. The text must fit in
  // `width`, or it would run into the next field.
  record.replace(offset + 1, width, std::string(width, padding));
  record.replace(offset + 1, text.size(), text);
}

}  // namespace

std::string LastCallRecordBytes(const TestCaller& caller) {
  std::string record(118, '\0');
  record[0] = 1;  // Line
  PutText(record, 1, 35, caller.name, caller.nameLength, caller.padding);
  PutText(record, 37, 35, caller.handle, -1, caller.padding);
  PutText(record, 73, 25, caller.city, caller.cityLength, caller.padding);
  PutU16(record, 99, caller.baud);
  PutU32(record, 101, caller.times);
  PutText(record, 105, 5, caller.logOn, 5, caller.padding);
  PutText(record, 111, 5, caller.logOff, 5, caller.padding);
  record[117] = static_cast<char>(caller.attribute);
  return record;
}

std::string LastCallBytes(const std::vector<TestCaller>& callers) {
  std::string bytes;
  for (const TestCaller& caller : callers) bytes += LastCallRecordBytes(caller);
  return bytes;
}

std::string UserBytes(std::string_view name, int attribute2, int msgs_posted) {
  std::string bytes(1016, '\0');
  PutText(bytes, 0, 35, name, -1, ' ');
  bytes[435] = static_cast<char>(attribute2);
  PutU16(bytes, 448, msgs_posted);
  return bytes;
}

std::string ExitInfoBytes(int user_record, int msgs_posted, size_t length) {
  std::string bytes(2407, '\0');
  PutU16(bytes, 689, msgs_posted);
  PutU16(bytes, 1299, user_record);
  // The cut may split a field: a length of 690 keeps the low byte of the number at 689 and drops
  // its high byte. A length above 2407 still gives 2407 bytes.
  return bytes.substr(0, length);
}

std::string SnapshotBytes(int user_record, int msgs_at_snapshot) {
  std::string bytes;
  PutU16(bytes, 0, user_record);
  PutU16(bytes, 2, msgs_at_snapshot);
  return bytes;
}

std::string DayBytes(long long day_number, int messages, int calls) {
  std::string bytes;
  PutU32(bytes, 0, day_number);
  PutU16(bytes, 4, messages);
  PutU16(bytes, 6, calls);
  return bytes;
}

std::string HistoryRecordBytes(const TestHistory& history) {
  std::string record(102, '\0');
  PutU16(record, 0, history.year);
  PutU16(record, 2, history.month);
  PutU16(record, 4, history.day);
  PutU16(record, 6, history.hour);
  PutU16(record, 8, history.minute);
  PutText(record, 20, 30, history.name, 30, ' ');
  PutText(record, 51, 38, history.city, 38, ' ');
  PutU16(record, 100, history.minutes);
  return record;
}

}  // namespace kestrel::test
