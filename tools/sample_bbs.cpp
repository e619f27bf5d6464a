#include "sample_bbs.h"

#include <filesystem>
#include <system_error>

#include "textio/fatal.h"
#include "textio/recordfile.h"
#include "textio/text.h"
#include "textio/textfile.h"

namespace kestrel::sample {

namespace {

constexpr size_t kUserRecordSize = 1016;
constexpr size_t kExitInfoSize = 2407;
constexpr size_t kExitInfoUserCopy = 241;
constexpr size_t kExitInfoUserRecord = 1299;
constexpr size_t kLastCallSize = 118;
constexpr size_t kDayRecordSize = 8;
constexpr int kHistoryDays = 45;

void Put16(std::string& bytes, size_t offset, int value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, size_t offset, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

int Get16(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<unsigned char>(bytes[offset]) |
                              static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// A length byte and the text filled with blanks to `capacity` characters.
void PutString(std::string& bytes, size_t offset, const std::string& text,
               size_t capacity) {
  std::string field = FitText(text, capacity);
  bytes[offset] = static_cast<char>(text.size() < capacity ? text.size() : capacity);
  bytes.replace(offset + 1, capacity, field);
}

std::string UsersPath(const std::string& root) { return root + "ra/USERS.BBS"; }
std::string LastCallPath(const std::string& root) { return root + "ra/LASTCALL.BBS"; }
std::string NodeDir(const std::string& root, int node) {
  return root + "node" + std::to_string(node) + "/";
}

void MakeDirectory(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) Fatal(kPathNotFound, path);
}

// Replaces the file as a whole, so a board laid again over an old one holds
// only the new records.
void WriteWholeFile(const std::string& path, const std::string& bytes,
                    size_t record_length) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  RecordFile file(path, record_length, RecordFile::Access::kReadWrite);
  file.WriteAt(0, bytes.data(), bytes.size());
  file.Close();
}

// The Name field of a LASTCALL.BBS record: length byte and 35 characters.
std::string LastCallNameField(const std::string& name) {
  Call call;
  call.name = name;
  return LastCallBytes(call).substr(1, 36);
}

const User& UserAt(int user_record) {
  const std::vector<User>& users = SampleUsers();
  if (user_record < 0 || static_cast<size_t>(user_record) >= users.size()) {
    Fatal(kBadRecordNumber, "user " + std::to_string(user_record));
  }
  return users[static_cast<size_t>(user_record)];
}

// The user's record as USERS.BBS holds it now.
std::string ReadUserRecord(RecordFile& users, int user_record) {
  std::string record(kUserRecordSize, '\0');
  users.Read(user_record + 1, record.data(), record.size());
  return record;
}

}  // namespace

const std::vector<User>& SampleUsers() {
  static const std::vector<User> users = {
      {"Marta Lindqvist", "Sysop", "Harbor Point, ME", 412, true, 1290},
      {"Dale Brewer", "Night Owl", "Bangor, ME", 140, false, 77},
      {"Rosa Delgado", "Rosebud", "Tucson, AZ", 57, false, 143},
      {"Tom Okafor", "Modem Tom", "Dayton, OH", 210, false, 388},
      {"Ingrid Sato", "Kite", "Portland, OR", 0, false, 0},
      {"Walt Hennessy", "Old Walt", "Cheyenne, WY", 1533, false, 645},
  };
  return users;
}

std::string UserRecordBytes(const User& user) {
  std::string bytes(kUserRecordSize, '\0');
  PutString(bytes, 0, user.name, 35);
  bytes[435] = static_cast<char>(user.hidden ? 8 : 0);
  Put16(bytes, 448, user.msgsPosted);
  return bytes;
}

std::string ExitInfoBytes(int user_record, const User& user) {
  std::string bytes(kExitInfoSize, '\0');
  bytes.replace(kExitInfoUserCopy, kUserRecordSize, UserRecordBytes(user));
  Put16(bytes, kExitInfoUserRecord, user_record);
  return bytes;
}

std::string LastCallBytes(const Call& call) {
  std::string bytes(kLastCallSize, '\0');
  bytes[0] = static_cast<char>(call.line);
  PutString(bytes, 1, call.name, 35);
  PutString(bytes, 37, call.handle, 35);
  PutString(bytes, 73, call.city, 25);
  Put16(bytes, 99, call.baud);
  Put32(bytes, 101, call.times);
  PutString(bytes, 105, call.logOn, 5);
  PutString(bytes, 111, call.logOff, 5);
  bytes[117] = static_cast<char>(call.hidden ? 1 : 0);
  return bytes;
}

std::string DayRecordBytes(const Day& day) {
  std::string bytes(kDayRecordSize, '\0');
  Put32(bytes, 0, day.dayNumber);
  Put16(bytes, 4, day.messages);
  Put16(bytes, 6, day.calls);
  return bytes;
}

std::vector<Day> SeededHistory(int32_t today) {
  std::vector<Day> days;
  for (int32_t day = today - 1; static_cast<int>(days.size()) < kHistoryDays; --day) {
    // Now and then a day passes without a processed call; it gets no record.
    if (day % 11 == 3) continue;
    // Day numbers modulo 7: 5 is a Saturday, 6 a Sunday.
    int weekend = day % 7 >= 5 ? 3 : 0;
    int calls = 3 + (day * 7 + 3) % 9 + weekend;
    int messages = 2 * calls + (day * 5) % 9;
    days.push_back({day, static_cast<int16_t>(messages), static_cast<int16_t>(calls)});
  }
  return days;
}

std::string SampleConfiguration(const std::string& root) {
  const std::string lines[] = {
      "; kestrel.cfg of the sample board. A key starts its line, one separator",
      "; character follows (a blank here), then the value. Lines end in CR LF.",
      ";",
      "; RemoteAccess: USERS.BBS and LASTCALL.BBS.",
      "USERS " + root + "ra/",
      "RAPATH " + root + "ra/",
      "; FrontDoor: INBOUND.HIS and LASTCALL.FD, and its log.",
      "FRODOPATH " + root + "fd/",
      "FRODOLOG " + root + "fd/MAILER.LOG",
      "; The four graph bulletins; NONE leaves one out.",
      "ANSCALL " + root + "bulletins/calls.ans",
      "ASCCALL " + root + "bulletins/calls.asc",
      "ANSMESS " + root + "bulletins/mess.ans",
      "ASCMESS " + root + "bulletins/mess.asc",
      "CALLGOAL 10",
      "MESSGOAL 25",
      "; Colours of the ANSI graphs: foreground,background.",
      "GRAPH 14,0",
      "BORDER 9,0",
      "NUMBER 11,0",
      "GOAL 12,0",
      "; Callers lists today.ans/.asc and yest.ans/.asc: 1 ANSI, 2 plain, 3 both.",
      "TEXTFILES " + root + "bulletins/",
      "BOARDNAME The Kestrel's Nest",
      "CALLERS 3",
      "CALLHANDLES N",
      "SHOWSYSOP N",
      "; What /F passes to FrontDoor.",
      "FDHIS Y",
      "FDLOG Y",
      "FDLAST Y",
      "; Beside each ANSI bulletin its web page and JSON data (optional).",
      "WEBPATH " + root + "web/",
  };
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  return text;
}

void LayBoard(const std::string& root, int32_t today) {
  for (const char* dir : {"kestrel/", "ra/", "node1/", "node2/", "fd/", "bulletins/", "web/"}) {
    MakeDirectory(root + dir);
  }
  TextFile config(root + "kestrel/kestrel.cfg", TextFile::Mode::kOutput);
  config.Print(SampleConfiguration(root));
  config.Close();

  std::string history;
  for (const Day& day : SeededHistory(today)) history += DayRecordBytes(day);
  WriteWholeFile(root + "kestrel/kestrel.dat", history, kDayRecordSize);

  std::string users;
  for (const User& user : SampleUsers()) users += UserRecordBytes(user);
  WriteWholeFile(UsersPath(root), users, kUserRecordSize);

  // The BBS empties LASTCALL.BBS with the first call of a day; the demo's
  // day starts with it empty.
  WriteWholeFile(LastCallPath(root), "", kLastCallSize);

  TextFile log(root + "fd/MAILER.LOG", TextFile::Mode::kOutput);
  log.PrintLine("+ 00:00:04  Mailer started, waiting for calls");
  log.Close();
}

void LogOn(const std::string& root, int node, int user_record) {
  User user = UserAt(user_record);
  RecordFile users(UsersPath(root), kUserRecordSize, RecordFile::Access::kReadOnly);
  user.msgsPosted = Get16(ReadUserRecord(users, user_record), 448);
  users.Close();
  WriteWholeFile(NodeDir(root, node) + "EXITINFO.BBS", ExitInfoBytes(user_record, user),
                 kExitInfoSize);
}

void LogOff(const std::string& root, int node, int user_record, int posted,
            const std::string& log_on, const std::string& log_off,
            uint16_t baud) {
  const User& user = UserAt(user_record);
  RecordFile users(UsersPath(root), kUserRecordSize, RecordFile::Access::kReadWrite);
  std::string record = ReadUserRecord(users, user_record);
  Put16(record, 448, Get16(record, 448) + posted);
  users.Write(user_record + 1, record.data(), record.size());
  users.Close();

  RecordFile calls(LastCallPath(root), kLastCallSize, RecordFile::Access::kReadWrite);
  int64_t count = calls.Size() / static_cast<int64_t>(kLastCallSize);
  int32_t times = user.times + 1;
  for (int64_t k = 1; k <= count; ++k) {
    std::string earlier(kLastCallSize, '\0');
    calls.Read(k, earlier.data(), earlier.size());
    if (earlier.substr(1, 36) == LastCallNameField(user.name)) ++times;
  }
  Call call{node, user.name, user.handle, user.city, baud, times, log_on, log_off,
            user.hidden};
  std::string bytes = LastCallBytes(call);
  calls.Write(count + 1, bytes.data(), bytes.size());
  calls.Close();
}

std::string TerminalView(const std::string& cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (size_t i = 0; i < cp437.size(); ++i) {
    if (cp437.compare(i, 4, "\x1b[2J") == 0) {
      i += 3;
    } else if (cp437.compare(i, 2, "\r\n") == 0) {
      text += '\n';
      ++i;
    } else {
      text += cp437[i];
    }
  }
  text += "\x1b[0m";
  if (cp437.empty() || cp437.back() != '\n') text += '\n';
  return Cp437ToUtf8(text);
}

}  // namespace kestrel::sample
