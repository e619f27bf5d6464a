// The two RemoteAccess files a call is counted from; Kestrel only reads
// them (a missing one is created empty by the open). All integers are
// little-endian, 16-bit values signed.
//
// EXITINFO.BBS, "exitinfo.bbs" in the run's current directory, one record
// of 2407 bytes of which the first 2403 are read:
//   offset  689, 2 bytes: MsgsPosted (in the embedded copy of the caller's
//                         USERS.BBS record, which starts at 241)
//   offset 1299, 2 bytes: UserRecord, the caller's USERS.BBS record from 0
//
// USERS.BBS, "users.bbs" in the USERS directory, 1016-byte records, no
// header; the user whose UserRecord is n is record n + 1:
//   offset   0,  1 byte:  length of Name (not consulted)
//   offset   1, 35 bytes: characters of Name, all taken as stored
//   offset 435,  1 byte:  Attribute2, bit 3 (value 8) the hidden bit
//   offset 448,  2 bytes: MsgsPosted
#ifndef KESTREL_RECORDS_USER_FILES_H_
#define KESTREL_RECORDS_USER_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "textio/recordfile.h"

namespace kestrel {

inline constexpr const char kExitInfoFileName[] = "exitinfo.bbs";
inline constexpr size_t kExitInfoRecordLength = 2407;
inline constexpr size_t kExitInfoReadLength = 2403;
inline constexpr size_t kExitInfoMsgsPostedOffset = 689;
inline constexpr size_t kExitInfoUserRecordOffset = 1299;

inline constexpr const char kUsersFileName[] = "users.bbs";
inline constexpr size_t kUserRecordLength = 1016;
inline constexpr size_t kUserNameOffset = 1;
inline constexpr size_t kUserNameLength = 35;
inline constexpr size_t kUserAttribute2Offset = 435;
inline constexpr size_t kUserMsgsPostedOffset = 448;
inline constexpr int kHiddenBit = 3;

// What the snapshot takes from EXITINFO.BBS.
struct ExitInfo {
  int16_t UserRecord = 0;
  int16_t MsgsPosted = 0;
};

// What the processing run takes from a USERS.BBS record.
struct RaUser {
  std::string Name = std::string(kUserNameLength, '\0');  // all 35 bytes
  uint8_t Attribute2 = 0;
  int16_t MsgsPosted = 0;
};

// Opens EXITINFO.BBS at `path` (record file, read and write requested,
// read only when the file refuses writing) and reads its two fields; a
// short or missing file reads as zeros.
ExitInfo ReadExitInfo(const std::string& path = kExitInfoFileName);

// Opens USERS.BBS of the USERS directory read-only.
RecordFile OpenUsersFile(const std::string& users_dir);

// The USERS.BBS record of the user numbered `user_record` (from 0): record
// user_record + 1, the sum formed in 16 bits, so a negative UserRecord or
// 32767 gives a record number below 1 and the fatal "Bad record number".
// A user past the end of the file reads as zeros.
RaUser ReadUser(const RecordFile& users, int16_t user_record);

}  // namespace kestrel

#endif  // KESTREL_RECORDS_USER_FILES_H_
