// The record codec: the fields of a fixed-size record image (Kestrel's own
// files and the BBS programs' alike) read and written in one way.
//
// A record is a byte array or a span of fixed extent; a field is a named
// constant Field<offset, width> beside its record's layout, and every read
// or write names the field. The compiler checks that a field lies inside
// its record and has the width its value needs, so no offset is written
// twice and none can run past the record.
//
// Integers are little-endian. A 16-bit or 32-bit value read as signed
// stands for the stored bits in two's complement (65535 reads as -1).
// Texts are CP437 bytes taken as stored; a text written to a field is cut
// to the field or filled with blanks (byte 32) to its end.
#ifndef KESTREL_BASE_CODEC_H_
#define KESTREL_BASE_CODEC_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

// `Width` bytes from byte `Offset` of a record.
template <std::size_t Offset, std::size_t Width>
struct Field {
  static constexpr std::size_t offset = Offset;
  static constexpr std::size_t width = Width;
};

// A field laid inside another: `inner` counted from the start of `outer`
// (a record embedded in a larger one).
template <std::size_t O1, std::size_t W1, std::size_t O2, std::size_t W2>
constexpr Field<O1 + O2, W2> Within(Field<O1, W1>, Field<O2, W2>) {
  static_assert(O2 + W2 <= W1, "the inner field lies inside the outer one");
  return {};
}

// The length byte of a length-prefixed field: its first byte.
template <std::size_t O, std::size_t W>
constexpr Field<O, 1> LengthByteOf(Field<O, W>) {
  return {};
}

// The characters of a length-prefixed field: all its bytes after the
// length byte.
template <std::size_t O, std::size_t W>
constexpr Field<O + 1, W - 1> CharactersOf(Field<O, W>) {
  static_assert(W >= 2,
                "a length-prefixed field has a length byte and characters");
  return {};
}

// The bytes of `field` in `record` (an array or a span of fixed extent,
// read-only when the record is).
template <class Record, std::size_t O, std::size_t W>
constexpr auto FieldBytes(Record&& record, Field<O, W>) {
  auto whole = std::span(record);
  constexpr std::size_t kSize = decltype(whole)::extent;
  static_assert(kSize != std::dynamic_extent, "a record has a fixed size");
  static_assert(O + W <= kSize, "the field lies inside its record");
  return whole.template subspan<O, W>();
}

// Record `index` (from 0) of records of kSize bytes that lie one after
// another in `records` (read or written in one piece); `records` holds at
// least index + 1 of them.
template <std::size_t kSize, class Records>
constexpr auto RecordAt(Records&& records, std::size_t index) {
  return std::span(records).subspan(index * kSize).template first<kSize>();
}

template <class Record, std::size_t O>
constexpr std::uint8_t LoadByte(const Record& record, Field<O, 1> field) {
  return FieldBytes(record, field)[0];
}

template <class Record, std::size_t O>
constexpr std::uint16_t LoadU16(const Record& record, Field<O, 2> field) {
  auto b = FieldBytes(record, field);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

template <class Record, std::size_t O>
constexpr std::int16_t LoadI16(const Record& record, Field<O, 2> field) {
  return static_cast<std::int16_t>(LoadU16(record, field));
}

template <class Record, std::size_t O>
constexpr std::int32_t LoadI32(const Record& record, Field<O, 4> field) {
  auto b = FieldBytes(record, field);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) |
                                   static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 |
                                   static_cast<std::uint32_t>(b[3]) << 24);
}

// Every byte of the field, zero bytes and blanks included.
template <class Record, std::size_t O, std::size_t W>
std::string LoadText(const Record& record, Field<O, W> field) {
  auto b = FieldBytes(record, field);
  return std::string(b.begin(), b.end());
}

// A length byte and up to W - 1 characters: the first n characters, n the
// length byte; a length byte above the field's capacity gives them all.
template <class Record, std::size_t O, std::size_t W>
std::string LoadLengthPrefixed(const Record& record, Field<O, W> field) {
  auto b = FieldBytes(record, CharactersOf(field));
  std::size_t n =
      std::min<std::size_t>(LoadByte(record, LengthByteOf(field)), W - 1);
  return std::string(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

template <class Record, std::size_t O>
constexpr void StoreByte(Record&& record, Field<O, 1> field,
                         std::uint8_t value) {
  FieldBytes(record, field)[0] = value;
}

template <class Record, std::size_t O>
constexpr void StoreU16(Record&& record, Field<O, 2> field,
                        std::uint16_t value) {
  auto b = FieldBytes(record, field);
  b[0] = static_cast<std::uint8_t>(value & 0xFF);
  b[1] = static_cast<std::uint8_t>(value >> 8);
}

template <class Record, std::size_t O>
constexpr void StoreI16(Record&& record, Field<O, 2> field,
                        std::int16_t value) {
  StoreU16(record, field, static_cast<std::uint16_t>(value));
}

template <class Record, std::size_t O>
constexpr void StoreI32(Record&& record, Field<O, 4> field,
                        std::int32_t value) {
  auto b = FieldBytes(record, field);
  auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    b[i] = static_cast<std::uint8_t>(bits >> (8 * i) & 0xFF);
  }
}

// The text cut to the field, blanks after it to the field's end.
template <class Record, std::size_t O, std::size_t W>
void StoreText(Record&& record, Field<O, W> field, std::string_view text) {
  auto b = FieldBytes(record, field);
  std::size_t n = std::min(text.size(), W);
  std::copy_n(text.begin(), n, b.begin());
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(n), b.end(),
            std::uint8_t{' '});
}

// The length byte (the number of characters kept, at most W - 1) and the
// text cut to W - 1 characters, blanks after it.
template <class Record, std::size_t O, std::size_t W>
void StoreLengthPrefixed(Record&& record, Field<O, W> field,
                         std::string_view text) {
  static_assert(W - 1 <= 255, "a length byte counts at most 255 characters");
  std::size_t n = std::min(text.size(), W - 1);
  StoreByte(record, LengthByteOf(field), static_cast<std::uint8_t>(n));
  StoreText(record, CharactersOf(field), text.substr(0, n));
}

}  // namespace kestrel

#endif  // KESTREL_BASE_CODEC_H_
