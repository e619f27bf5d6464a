#include "records/user_files.h"

#include <array>

#include "base/little_endian.h"
#include "textio/fatal.h"
#include "textio/path.h"

namespace kestrel {

ExitInfo ReadExitInfo(const std::string& path) {
  RecordFile file(path, kExitInfoRecordLength, RecordFile::Access::kReadWrite);
  std::array<unsigned char, kExitInfoReadLength> bytes;
  file.Read(1, bytes.data(), bytes.size());
  file.Close();
  ExitInfo info;
  info.UserRecord = LoadI16(&bytes[kExitInfoUserRecordOffset]);
  info.MsgsPosted = LoadI16(&bytes[kExitInfoMsgsPostedOffset]);
  return info;
}

RecordFile OpenUsersFile(const std::string& users_dir) {
  return RecordFile(JoinPath(users_dir, kUsersFileName), kUserRecordLength,
                    RecordFile::Access::kReadOnly);
}

RaUser ReadUser(const RecordFile& users, int16_t user_record) {
  auto k = static_cast<int16_t>(static_cast<uint16_t>(user_record) + 1u);
  if (k < 1) {
    Fatal(kBadRecordNumber,
          users.path() + " record " + std::to_string(k) + " for UserRecord " +
              std::to_string(user_record));
  }
  std::array<unsigned char, kUserRecordLength> bytes;
  users.Read(k, bytes.data(), bytes.size());
  RaUser user;
  user.Name.assign(reinterpret_cast<const char*>(&bytes[kUserNameOffset]),
                   kUserNameLength);
  user.Attribute2 = bytes[kUserAttribute2Offset];
  user.MsgsPosted = LoadI16(&bytes[kUserMsgsPostedOffset]);
  return user;
}

}  // namespace kestrel
