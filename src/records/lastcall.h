// LASTCALL.BBS, RemoteAccess's last-callers file in the RAPATH directory:
// 118-byte records, record 1 at offset 0, no header. Little-endian. Kestrel
// never writes it.
//   offset   0,  1 byte:  Line (not used)
//   offset   1, 36 bytes: Name, length byte + 35 characters
//   offset  37, 36 bytes: Handle, length byte + 35 characters
//   offset  73, 26 bytes: City, length byte + 25 characters
//   offset  99,  2 bytes: Baud, 16-bit unsigned
//   offset 101,  4 bytes: Times, 32-bit signed (1 on a first call)
//   offset 105,  6 bytes: LogOn "hh:mm", length byte + 5 characters
//   offset 111,  6 bytes: LogOff "hh:mm", length byte + 5 characters
//   offset 117,  1 byte:  Attribute, 1 marks a hidden record
// Characters beyond a length byte are of no meaning (RemoteAccess pads
// with blanks or zero bytes).
//
// A file of L bytes holds L / 118 whole records, the fraction dropped. A
// partial record at its end (a write cut short) is no call: it is neither
// listed, nor counted, nor taken as the last caller.
#ifndef KESTREL_RECORDS_LASTCALL_H_
#define KESTREL_RECORDS_LASTCALL_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/codec.h"
#include "base/console.h"
#include "base/settings.h"
#include "base/step_plan.h"
#include "textio/recordfile.h"

namespace kestrel {

inline constexpr const char kLastCallFileName[] = "lastcall.bbs";
inline constexpr size_t kLastCallRecordSize = 118;
inline constexpr Field<0, 1> kLastCallLine;
inline constexpr Field<1, 36> kLastCallName;
inline constexpr Field<37, 36> kLastCallHandle;
inline constexpr Field<73, 26> kLastCallCity;
inline constexpr Field<99, 2> kLastCallBaud;
inline constexpr Field<101, 4> kLastCallTimes;
inline constexpr Field<105, 6> kLastCallLogOn;
inline constexpr Field<111, 6> kLastCallLogOff;
inline constexpr Field<117, 1> kLastCallAttribute;

struct LastCallRecord {
  std::array<uint8_t, kLastCallRecordSize> bytes{};

  // The first n characters of the field, n its length byte (a length above
  // the field's capacity gives the whole field).
  std::string Name() const { return LoadLengthPrefixed(bytes, kLastCallName); }
  std::string Handle() const {
    return LoadLengthPrefixed(bytes, kLastCallHandle);
  }
  std::string City() const { return LoadLengthPrefixed(bytes, kLastCallCity); }
  uint16_t Baud() const { return LoadU16(bytes, kLastCallBaud); }
  int32_t Times() const { return LoadI32(bytes, kLastCallTimes); }
  // The 5 stored characters; the length byte is not consulted.
  std::string LogOn() const {
    return LoadText(bytes, CharactersOf(kLastCallLogOn));
  }
  std::string LogOff() const {
    return LoadText(bytes, CharactersOf(kLastCallLogOff));
  }
  bool Hidden() const { return LoadByte(bytes, kLastCallAttribute) == 1; }
};
// Records are read straight into an array of them.
static_assert(sizeof(LastCallRecord) == kLastCallRecordSize);

// RAPATH + "lastcall.bbs", with a "/" between them unless RAPATH ends in
// "/" or "\".
std::string LastCallPath(const Settings& settings);

// LASTCALL.BBS as the steps that read it declare it: read (an open that
// may not write falls back to reading), created empty with a warning when
// missing.
PlannedFile LastCallFile(const Settings& settings);

// Records read at a time by VisitLastCalls: 555 records, 65490 bytes, so a
// file of many thousand calls costs a few hundred reads, not one per record.
inline constexpr int64_t kLastCallsPerRead = 65536 / kLastCallRecordSize;

// Calls `visit(record)` for the whole records of LASTCALL.BBS open in
// `file`, in file order from record 1, until it returns false. The length
// is taken once, at the start; a partial record at the end is not visited.
template <class Visit>
void VisitLastCalls(const RecordFile& file, Visit&& visit) {
  constexpr auto kSize = static_cast<int64_t>(kLastCallRecordSize);
  const int64_t whole = file.Size() / kSize;
  std::vector<LastCallRecord> chunk(
      static_cast<size_t>(std::min(whole, kLastCallsPerRead)));
  for (int64_t first = 0; first < whole; first += kLastCallsPerRead) {
    const auto n =
        static_cast<size_t>(std::min(kLastCallsPerRead, whole - first));
    file.ReadAt(first * kSize, chunk.data(), n * kLastCallRecordSize);
    for (size_t i = 0; i < n; ++i) {
      if (!visit(static_cast<const LastCallRecord&>(chunk[i]))) return;
    }
  }
}

// The largest LASTCALL.BBS that a run keeps in memory once read: 1 MiB,
// some 8,800 calls.
inline constexpr int64_t kKeptLastCallsBytes = 1 << 20;

// LASTCALL.BBS as one run reads it, for the FrontDoor step and both list
// steps. The first visit opens it; a file of at most kKeptLastCallsBytes
// is then read in one read and kept, so that the later visits of the run
// read it no more. A larger one is read in pieces by each visit, so that
// memory stays the same however many calls the file holds.
class LastCallsOfRun {
 public:
  // The file at LastCallPath(settings), the path formed at the first visit;
  // when that visit creates the missing file, the console says so.
  LastCallsOfRun(const Settings& settings, Console& console)
      : settings_(&settings), console_(&console) {}
  // The file at `path`.
  explicit LastCallsOfRun(std::string path) : path_(std::move(path)) {}
  LastCallsOfRun(const LastCallsOfRun&) = delete;
  LastCallsOfRun& operator=(const LastCallsOfRun&) = delete;

  // Opens the file with `access` (a missing file is created empty) unless
  // it is kept or open already; a small file is read and closed at once, a
  // large one stays open for the next visit.
  void Open(RecordFile::Access access);

  // Visits the whole records as VisitLastCalls does, after Open(access).
  // A large file is closed again when the visit ends.
  template <class Visit>
  void VisitAll(RecordFile::Access access, Visit&& visit) {
    Open(access);
    if (!kept_) {
      VisitLastCalls(*file_, visit);
      file_->Close();
      file_.reset();
      return;
    }
    for (const LastCallRecord& record : records_) {
      if (!visit(record)) return;
    }
  }

 private:
  const Settings* settings_ = nullptr;
  Console* console_ = nullptr;
  std::string path_;
  bool kept_ = false;
  std::vector<LastCallRecord> records_;
  std::optional<RecordFile> file_;  // a large file between Open and its visit
};

}  // namespace kestrel

#endif  // KESTREL_RECORDS_LASTCALL_H_
