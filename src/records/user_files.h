// The two RemoteAccess files a call is counted from; Kestrel only reads
// them (a missing one is created empty by the open). All integers are
// little-endian, 16-bit values read as signed.
//
// EXITINFO.BBS, "exitinfo.bbs" in the run's current directory, one record
// of 2407 bytes of which the first 2403 are read:
//   offset  241, 1016 bytes: a copy of the caller's USERS.BBS record
//   offset  689,    2 bytes: MsgsPosted (offset 448 of that copy)
//   offset 1299,    2 bytes: UserRecord, the caller's USERS.BBS record from 0
// A file shorter than 2403 bytes reads as if completed with zero bytes.
//
// USERS.BBS, "users.bbs" in the USERS directory, 1016-byte records, no
// header; the user whose UserRecord is n is record n + 1:
//   offset   0, 36 bytes: Name, a length byte (not consulted) and 35
//                         characters, all taken as stored
//   offset 435,  1 byte:  Attribute2, bit 3 (value 8) the hidden bit
//   offset 448,  2 bytes: MsgsPosted
// A record that lies wholly or partly past the end of the file reads as if
// completed with zero bytes. Every other byte is not used by Kestrel.
#ifndef KESTREL_RECORDS_USER_FILES_H_
#define KESTREL_RECORDS_USER_FILES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/codec.h"
#include "textio/recordfile.h"

namespace kestrel {

inline constexpr const char kUsersFileName[] = "users.bbs";
inline constexpr size_t kUserRecordSize = 1016;
inline constexpr Field<0, 36> kUserName;
inline constexpr Field<435, 1> kUserAttribute2;
inline constexpr Field<448, 2> kUserMsgsPosted;
inline constexpr int kHiddenBit = 3;

inline constexpr const char kExitInfoFileName[] = "exitinfo.bbs";
inline constexpr size_t kExitInfoSize = 2407;
inline constexpr size_t kExitInfoReadSize = 2403;
inline constexpr Field<241, kUserRecordSize> kExitInfoUser;
inline constexpr auto kExitInfoMsgsPosted =
    Within(kExitInfoUser, kUserMsgsPosted);
inline constexpr Field<1299, 2> kExitInfoUserRecord;
static_assert(kExitInfoMsgsPosted.offset == 689);

// What the snapshot takes from EXITINFO.BBS.
struct ExitInfo {
  int16_t UserRecord = 0;
  int16_t MsgsPosted = 0;
};

// What the processing run takes from a USERS.BBS record.
struct RaUser {
  std::string Name = std::string(kUserName.width - 1, '\0');  // all 35 bytes
  uint8_t Attribute2 = 0;
  int16_t MsgsPosted = 0;
};

ExitInfo DecodeExitInfo(std::span<const uint8_t, kExitInfoReadSize> bytes);
RaUser DecodeUser(std::span<const uint8_t, kUserRecordSize> record);

// Opens EXITINFO.BBS at `path` (record file, read and write requested,
// read only when the file refuses writing) and reads its two fields. A
// missing file reads as empty, both fields 0, and is not created;
// `missing` (when given) tells whether it was.
ExitInfo ReadExitInfo(const std::string& path = kExitInfoFileName,
                      bool* missing = nullptr);

// Opens USERS.BBS of the USERS directory read-only.
RecordFile OpenUsersFile(const std::string& users_dir);

// The USERS.BBS record of the user numbered `user_record` (from 0): record
// user_record + 1, the sum formed in 16 bits, so a negative UserRecord or
// 32767 gives a record number below 1 and the fatal "Bad record number".
// A user past the end of the file reads as zeros.
RaUser ReadUser(const RecordFile& users, int16_t user_record);

}  // namespace kestrel

#endif  // KESTREL_RECORDS_USER_FILES_H_
