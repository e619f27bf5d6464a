#include "records/user_files.h"

#include <array>

#include "textio/fatal.h"
#include "textio/path.h"

namespace kestrel {

ExitInfo DecodeExitInfo(std::span<const uint8_t, kExitInfoReadSize> bytes) {
  return {LoadI16(bytes, kExitInfoUserRecord),
          LoadI16(bytes, kExitInfoMsgsPosted)};
}

RaUser DecodeUser(std::span<const uint8_t, kUserRecordSize> record) {
  RaUser user;
  // All 35 characters, whatever the length byte says.
  user.Name = LoadText(record, CharactersOf(kUserName));
  user.Attribute2 = LoadByte(record, kUserAttribute2);
  user.MsgsPosted = LoadI16(record, kUserMsgsPosted);
  return user;
}

ExitInfo ReadExitInfo(const std::string& path, bool* missing) {
  RecordFile file(path, kExitInfoSize, RecordFile::Access::kReadWrite,
                  RecordFile::Missing::kReadEmpty);
  std::array<uint8_t, kExitInfoReadSize> bytes;
  file.Read(1, bytes.data(), bytes.size());
  if (missing != nullptr) *missing = file.missing();
  file.Close();
  return DecodeExitInfo(bytes);
}

RecordFile OpenUsersFile(const std::string& users_dir) {
  return RecordFile(JoinPath(users_dir, kUsersFileName), kUserRecordSize,
                    RecordFile::Access::kReadOnly);
}

RaUser ReadUser(const RecordFile& users, int16_t user_record) {
  auto k = static_cast<int16_t>(static_cast<uint16_t>(user_record) + 1u);
  if (k < 1) {
    Fatal(kBadRecordNumber, users.path() + " record " + std::to_string(k) +
                                " for UserRecord " +
                                std::to_string(user_record));
  }
  std::array<uint8_t, kUserRecordSize> record;
  users.Read(k, record.data(), record.size());
  return DecodeUser(record);
}

}  // namespace kestrel
