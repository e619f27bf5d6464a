/*
 * Builds fixed-layout BBS records in memory and writes them out as a sample board, then plays the
 * BBS's side of calls on it. LayBoard has to run first: it creates the directories and files that
 * LogOn and LogOff open. State between calls lives in those files, not in memory: LogOff raises
 * the message count in USERS.BBS and appends to LASTCALL.BBS, and the next LogOn reads that count
 * back. The static user table supplies the remaining user data. The byte builders do no file work,
 * so they can be used without a board.
 */
#include "sample_bbs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "base/codec.h"
#include "records/dayrecord.h"
#include "records/lastcall.h"
#include "records/user_files.h"
#include "textio/fatal.h"
#include "textio/recordfile.h"
#include "textio/text.h"
#include "textio/textfile.h"

namespace kestrel::sample {

namespace {

// Copies by range, so zero bytes inside a record survive and the string is exactly N bytes long.
template <size_t N>
std::string StringOf(const std::array<uint8_t, N>& record) {
  return std::string(record.begin(), record.end());
}

std::array<uint8_t, kUserRecordSize> UserRecord(const User& user) {
  // Zeroed first, because only three fields are stored below and the rest of the record must read
  // as zero.
  std::array<uint8_t, kUserRecordSize> record{};
  StoreLengthPrefixed(record, kUserName, user.name);
  StoreByte(record, kUserAttribute2,
            static_cast<uint8_t>(user.hidden ? 1 << kHiddenBit : 0));
  StoreI16(record, kUserMsgsPosted, static_cast<int16_t>(user.msgsPosted));
  return record;
}

std::string UsersPath(const std::string& root) { return root + "ra/USERS.BBS"; }
std::string SampleLastCallPath(const std::string& root) {
  return root + "ra/LASTCALL.BBS";
}
std::string NodeDir(const std::string& root, int node) {
  return root + "node" + std::to_string(node) + "/";
}

void MakeDirectory(const std::string& path) {
  // The error_code form turns a failure into a Fatal that names the path instead of a filesystem
  // exception. A directory that already exists is no error, so a board can be laid again.
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) Fatal(kPathNotFound, path);
}

// Replaces the file as a whole, so a board laid again over an old one holds
// only the new records.
void WriteWholeFile(const std::string& path, const std::string& bytes,
                    size_t record_length) {
  // On a first lay or logon there is no old file to remove, so that error is expected. The open
  // that follows must then create the file, even when no bytes are written.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  RecordFile file(path, record_length, RecordFile::Access::kReadWrite);
  file.WriteAt(0, bytes.data(), bytes.size());
  file.Close();
}

// The reference points into the static table of SampleUsers and stays valid after the call. The
// range check comes before the cast, as a negative index would turn into a huge size_t.
const User& UserAt(int user_record) {
  const std::vector<User>& users = SampleUsers();
  if (user_record < 0 || static_cast<size_t>(user_record) >= users.size()) {
    Fatal(kBadRecordNumber, "user " + std::to_string(user_record));
  }
  return users[static_cast<size_t>(user_record)];
}

// The user's record as USERS.BBS holds it now.
std::array<uint8_t, kUserRecordSize> ReadUserRecord(RecordFile& users,
                                                    int user_record) {
  std::array<uint8_t, kUserRecordSize> record;
  // Users count from 0 but file records from 1: user 0 is record 1.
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
  return StringOf(UserRecord(user));
}

std::string ExitInfoBytes(int user_record, const User& user) {
  std::array<uint8_t, kExitInfoSize> record{};
  // The embedded record has the same layout as one in USERS.BBS, so it is built by the same
  // function and copied in whole.
  std::ranges::copy(UserRecord(user),
                    FieldBytes(record, kExitInfoUser).begin());
  StoreI16(record, kExitInfoUserRecord, static_cast<int16_t>(user_record));
  return StringOf(record);
}

std::string LastCallBytes(const Call& call) {
  LastCallRecord record;
  StoreByte(record.bytes, kLastCallLine, static_cast<uint8_t>(call.line));
  StoreLengthPrefixed(record.bytes, kLastCallName, call.name);
  StoreLengthPrefixed(record.bytes, kLastCallHandle, call.handle);
  StoreLengthPrefixed(record.bytes, kLastCallCity, call.city);
  StoreU16(record.bytes, kLastCallBaud, call.baud);
  StoreI32(record.bytes, kLastCallTimes, call.times);
  StoreLengthPrefixed(record.bytes, kLastCallLogOn, call.logOn);
  StoreLengthPrefixed(record.bytes, kLastCallLogOff, call.logOff);
  StoreByte(record.bytes, kLastCallAttribute, call.hidden ? 1 : 0);
  return StringOf(record.bytes);
}

std::string DayRecordBytes(const Day& day) {
  std::array<uint8_t, kDayRecordSize> record;
  EncodeDayRecord({day.dayNumber, day.messages, day.calls}, record);
  return StringOf(record);
}

std::vector<Day> SeededHistory(int32_t today) {
  std::vector<Day> days;
  // The loop counts kept records, not calendar days, so each skipped day pushes the oldest record
  // one day further back.
  for (int32_t day = today - 1; static_cast<int>(days.size()) < kHistoryDays;
       --day) {
    // Now and then a day passes without a processed call; it gets no record.
    if (day % 11 == 3) continue;
    // Day numbers modulo 7: 5 is a Saturday, 6 a Sunday.
    int weekend = day % 7 >= 5 ? 3 : 0;
    // Derived from the day number alone, so the same `today` gives the same history. Day 45001 is
    // a Saturday (remainder 5): 3 + 1 + 3 makes 7 calls, and 2 * 7 + 5 makes 19 messages.
    int calls = 3 + (day * 7 + 3) % 9 + weekend;
    int messages = 2 * calls + (day * 5) % 9;
    days.push_back(
        {day, static_cast<int16_t>(messages), static_cast<int16_t>(calls)});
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
      "; Callers lists today.ans/.asc and yest.ans/.asc: 1 ANSI, 2 plain, 3 "
      "both.",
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
  // Directories come before the files written into them. Only node1/ and node2/ are made here, and
  // LogOn does not create a node's directory.
  for (const char* dir :
       {"kestrel/", "ra/", "node1/", "node2/", "fd/", "bulletins/", "web/"}) {
    MakeDirectory(root + dir);
  }
  TextFile config(root + "kestrel/kestrel.cfg", TextFile::Mode::kOutput);
  // Print, not PrintLine, as each configuration line already carries its own line end.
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
  WriteWholeFile(SampleLastCallPath(root), "", kLastCallRecordSize);

  TextFile log(root + "fd/MAILER.LOG", TextFile::Mode::kOutput);
  log.PrintLine("+ 00:00:04  Mailer started, waiting for calls");
  log.Close();
}

void LogOn(const std::string& root, int node, int user_record) {
  // A copy, because the message count is replaced below and the shared table must stay as it is.
  User user = UserAt(user_record);
  RecordFile users(UsersPath(root), kUserRecordSize,
                   RecordFile::Access::kReadOnly);
  // The table holds only the starting count; posts from earlier logoffs are in USERS.BBS. Dale
  // starts at 140, so after a logoff with 3 posted his next EXITINFO.BBS says 143.
  user.msgsPosted = DecodeUser(ReadUserRecord(users, user_record)).MsgsPosted;
  users.Close();
  WriteWholeFile(NodeDir(root, node) + "EXITINFO.BBS",
                 ExitInfoBytes(user_record, user), kExitInfoSize);
}

void LogOff(const std::string& root, int node, int user_record, int posted,
            const std::string& log_on, const std::string& log_off,
            uint16_t baud) {
  const User& user = UserAt(user_record);
  RecordFile users(UsersPath(root), kUserRecordSize,
                   RecordFile::Access::kReadWrite);
  // Read, change one field, write back: the other bytes of the record are kept as they stand in
  // the file.
  std::array<uint8_t, kUserRecordSize> record =
      ReadUserRecord(users, user_record);
  StoreI16(record, kUserMsgsPosted,
           static_cast<int16_t>(LoadI16(record, kUserMsgsPosted) + posted));
  users.Write(user_record + 1, record.data(), record.size());
  users.Close();

  RecordFile calls(SampleLastCallPath(root), kLastCallRecordSize,
                   RecordFile::Access::kReadWrite);
  int64_t count = 0;
  // Starts from the calls before the demo's day plus this one. Dale has 77, so his first call is
  // number 78, and with one earlier record under his name the next is 79.
  int32_t times = user.times + 1;
  // One pass finds both the caller's earlier calls and the end of the file. The append relies on
  // the count taking in each record: the new one goes to count + 1, which is 1 in an empty file.
  VisitLastCalls(calls, [&](const LastCallRecord& earlier) {
    ++count;
    if (earlier.Name() == user.name) ++times;
    return true;
  });
  // Filled by position, so the order must match the fields of Call; swapped log-on and log-off
  // times would still compile.
  Call call{node,  user.name, user.handle, user.city,  baud,
            times, log_on,    log_off,     user.hidden};
  std::string bytes = LastCallBytes(call);
  calls.Write(count + 1, bytes.data(), bytes.size());
  calls.Close();
}

std::string TerminalView(const std::string& cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (size_t i = 0; i < cp437.size(); ++i) {
    // Near the end compare sees fewer than four characters and simply does not match, so no length
    // check is needed. The sequence is four bytes: the skip of 3 plus the loop's own step passes
    // it.
    if (cp437.compare(i, 4, "\x1b[2J") == 0) {
      i += 3;
    } else if (cp437.compare(i, 2, "\r\n") == 0) {
      // Only the pair becomes one LF; a lone CR or LF is copied unchanged.
      text += '\n';
      ++i;
    } else {
      text += cp437[i];
    }
  }
  text += "\x1b[0m";
  // Tests the input, since the output now ends with the colour reset. Empty input gives the reset
  // and a line end.
  if (cp437.empty() || cp437.back() != '\n') text += '\n';
  // Converted last, so the matching above works on single CP437 bytes. The conversion must leave
  // ESC and LF as they are, or the colour sequences would be lost.
  return Cp437ToUtf8(text);
}

}  // namespace kestrel::sample
