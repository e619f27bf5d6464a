#include "proof/board.h"

#include "support/test_support.h"

namespace kestrel::test {

std::string DayRecord(int day_number, int messages, int calls) {
  std::string record;
  PutU32(record, 0, day_number);
  PutU16(record, 4, messages);
  PutU16(record, 6, calls);
  return record;
}

std::string OldHistory() {
  std::string history;
  for (int i = 0; i < 45; ++i) {
    history += DayRecord(kToday - 1 - i, (i * 7) % 30, 1 + (i * 3) % 25);
  }
  return history;
}

std::string NewHistory() {
  return DayRecord(kToday, 3, 1) + OldHistory().substr(0, 44 * 8);
}

std::string UserRecord(std::string_view name, int msgs_posted, int attribute2) {
  std::string record(1016, '\0');
  record[0] = static_cast<char>(name.size());
  record.replace(1, 35, std::string(name) + std::string(35 - name.size(), ' '));
  record[435] = static_cast<char>(attribute2);
  PutU16(record, 448, msgs_posted);
  return record;
}

namespace {

std::string LengthPrefixed(std::string_view text, size_t width) {
  std::string field(1, static_cast<char>(text.size()));
  field += text;
  field.resize(width + 1, ' ');
  return field;
}

}  // namespace

std::string LastCallRecord(std::string_view name, std::string_view city,
                           int baud, int times, std::string_view log_on,
                           std::string_view log_off, int attribute) {
  std::string record(1, '\x01');  // Line
  record += LengthPrefixed(name, 35);
  record += LengthPrefixed(name.substr(0, 4), 35);  // Handle
  record += LengthPrefixed(city, 25);
  PutU16(record, 99, baud);
  PutU32(record, 101, times);
  record += LengthPrefixed(log_on, 5);
  record += LengthPrefixed(log_off, 5);
  record += static_cast<char>(attribute);
  return record;
}

std::string ExitInfo(int user_record, int msgs_posted) {
  std::string info(2407, '\0');
  PutU16(info, 689, msgs_posted);
  PutU16(info, 1299, user_record);
  return info;
}

std::string BoardConfiguration(const std::string& dir) {
  return "; proof board\r\n"
         "USERS " +
         dir +
         "\r\n"
         "RAPATH " +
         dir +
         "\r\n"
         "ANSCALL " +
         dir +
         "calls.ans\r\n"
         "ANSMESS " +
         dir +
         "mess.ans\r\n"
         "ASCCALL " +
         dir +
         "calls.asc\r\n"
         "ASCMESS " +
         dir +
         "mess.asc\r\n"
         "CALLGOAL 10\r\n"
         "MESSGOAL 25\r\n"
         "FRODOLOG " +
         dir +
         "frodo.log\r\n"
         "FRODOPATH " +
         dir +
         "\r\n"
         "TEXTFILES " +
         dir +
         "\r\n"
         "BOARDNAME The Night Owl BBS\r\n"
         "CALLERS 3\r\n"
         "FDHIS Y\r\n"
         "FDLOG Y\r\n"
         "FDLAST Y\r\n"
         "GRAPH 12,1\r\n"
         "BORDER 9,0\r\n"
         "NUMBER 14,0\r\n"
         "GOAL 10,0\r\n";
}

void LayBoard(const std::string& dir) {
  WriteFile(dir + "kestrel.cfg", BoardConfiguration(dir));
  std::string snapshot;
  PutU16(snapshot, 0, 1);
  PutU16(snapshot, 2, 140);
  WriteFile(dir + "kestrel.tmp", snapshot);
  WriteFile(dir + "kestrel.dat", OldHistory());
  WriteFile(dir + "kestrel.log",
            "   Date\xBF    Time\xBF         Name\xBF            Posted\xBF"
            " Temp\xBF User\xBF Post\xBF Call\xBF\r\n"
            "       \xB3        \xB3             \xB3                  \xB3"
            "     \xB3     \xB3     \xB3     \xB3\r\n"
            "2/3/97   22:10:05 --> Lone Heron                 1     4     5"
            "     7     1\r\n");
  WriteFile(dir + "USERS.BBS", UserRecord("Sysop", 10, 8) +
                                   UserRecord("Night Owl", 143) +
                                   UserRecord("Lone Heron", 5));
  WriteFile(
      dir + "LASTCALL.BBS",
      LastCallRecord("Lone Heron", "Marshfield", 14400, 1, "07:50", "08:05") +
          LastCallRecord("Sysop", "Home", 0, 2000, "08:10", "08:12", 1) +
          LastCallRecord("Night Owl", "Springfield", 28800, 140, "08:30",
                         "08:59"));
  WriteFile(dir + "INBOUND.HIS", std::string(204, '\x11'));
  std::string fd(224, '\0');
  for (size_t i = 0; i < fd.size(); ++i) fd[i] = static_cast<char>(i);
  WriteFile(dir + "LASTCALL.FD", fd);
  WriteFile(dir + "frodo.log", "+ 08:00:00 FrontDoor up\r\n");
}

const std::vector<OutputFile>& BoardOutputs() {
  static const std::vector<OutputFile> outputs = {
      {"kestrel.dat", false}, {"kestrel.log", false}, {"kestrel.tmp", false},
      {"calls.ans", true},    {"calls.asc", true},    {"mess.ans", true},
      {"mess.asc", true},     {"INBOUND.HIS", false}, {"frodo.log", false},
      {"LASTCALL.FD", false}, {"today.ans", true},    {"today.asc", true},
      {"yest.ans", true},     {"yest.asc", true},
  };
  return outputs;
}

}  // namespace kestrel::test
