/*
 * Builds the fixed BBS directory the proof tests run against: configuration text, binary records
 * and log lines are put together as byte strings, and the two Lay functions write them to disk.
 * The numbers depend on each other across functions, so the history, snapshot and user records
 * must change together. RunWith then starts the program inside the test process on whatever the
 * directory holds at that moment.
 */
#include "proof/board.h"

#include "run/run.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel::test {

std::string OldHistory() {
  // Both counts follow from i, so each call gives the same bytes and tests may compare whole
  // files. The first stays within 0 to 29, the second within 1 to 25: i = 44 gives 308 % 30 = 8
  // and 1 + 132 % 25 = 8.
  std::string history;
  for (int i = 0; i < 45; ++i) {
    history += DayBytes(kToday - 1 - i, (i * 7) % 30, 1 + (i * 3) % 25);
  }
  return history;
}

std::string NewHistory() {
  // A record takes 8 bytes, so the first 352 bytes are the 44 newest days. With today's record in
  // front the history is 45 records long again.
  return DayBytes(kToday, 3, 1) + OldHistory().substr(0, 44 * 8);
}

namespace {

// A caller of the board's LASTCALL.BBS: the first four letters of the name
// as the handle, every text field filled with blanks.
std::string BoardCaller(std::string_view name, std::string_view city, int baud,
                        int times, std::string_view log_on,
                        std::string_view log_off, int attribute = 0) {
  return LastCallRecordBytes(
      TestCaller(std::string(name))
          .Handle(std::string(name.substr(0, 4)))
          .City(std::string(city))
          .Baud(baud)
          .Times(times)
          .Span(std::string(log_on), std::string(log_off))
          .Attribute(attribute)
          .Padding(' '));
}

}  // namespace

// Every line, the last included, must end in CRLF, because BoardConfigurationWith cuts the text
// there. TwoNodes in the bulletin test replaces exactly the 17 characters of the board name.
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

std::string BoardConfigurationWith(
    const std::string& dir, const std::map<std::string, std::string>& lines,
    const std::string& extra) {
  auto expand = [&](std::string text) {
    // The search starts over after each replacement, so `dir` itself must not contain "{dir}" or
    // the loop would never end.
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
      text.replace(at, 5, dir);
    return text;
  };
  const std::string config = BoardConfiguration(dir);
  std::string out;
  for (size_t pos = 0; pos < config.size();) {
    size_t end = config.find("\r\n", pos) + 2;
    std::string line = config.substr(pos, end - pos);
    pos = end;
    // The key is the text before the first blank. A key in `lines` that the configuration lacks is
    // silently ignored; new keys belong in `extra`, which must bring its own line ends.
    auto it = lines.find(line.substr(0, line.find(' ')));
    if (it == lines.end()) {
      out += line;
    } else if (!it->second.empty()) {
      out += expand(it->second) + "\r\n";
    }
  }
  return out + expand(extra);
}

void LayWebListBoard(const std::string& dir, size_t callers) {
  WriteFile(dir + "LASTCALL.BBS", LastCallBytes(std::vector<TestCaller>(
                                      callers, TestCaller("Night Owl"))));
  WriteFile(dir + "kestrel.cfg",
            "RAPATH " + dir + "\r\nTEXTFILES " + dir +
                "\r\nBOARDNAME The Night Owl BBS\r\nCALLERS 1\r\nWEBPATH " +
                dir + "web\r\n");
}

void LayBoard(const std::string& dir) {
  WriteFile(dir + "kestrel.cfg", BoardConfiguration(dir));
  // User 1 counts from 0, so it is Night Owl, second in USERS.BBS. The 143 messages there less
  // these 140 make the 3 in NewHistory.
  WriteFile(dir + "kestrel.tmp", SnapshotBytes(1, 140));
  WriteFile(dir + "kestrel.dat", OldHistory());
  WriteFile(dir + "kestrel.log",
            "   Date\xBF    Time\xBF         Name\xBF            Posted\xBF"
            " Temp\xBF User\xBF Post\xBF Call\xBF\r\n"
            "       \xB3        \xB3             \xB3                  \xB3"
            "     \xB3     \xB3     \xB3     \xB3\r\n"
            "2/3/97   22:10:05 --> Lone Heron                 1     4     5"
            "     7     1\r\n");
  WriteFile(dir + "USERS.BBS", UserBytes("Sysop", 8, 10) +
                                   UserBytes("Night Owl", 0, 143) +
                                   UserBytes("Lone Heron", 0, 5));
  WriteFile(
      dir + "LASTCALL.BBS",
      BoardCaller("Lone Heron", "Marshfield", 14400, 1, "07:50", "08:05") +
          BoardCaller("Sysop", "Home", 0, 2000, "08:10", "08:12", 1) +
          BoardCaller("Night Owl", "Springfield", 28800, 140, "08:30",
                      "08:59"));
  WriteFile(dir + "INBOUND.HIS", std::string(204, '\x11'));
  std::string fd(224, '\0');
  // Each of the 224 bytes differs from the others, so a moved or overwritten byte shows.
  for (size_t i = 0; i < fd.size(); ++i) fd[i] = static_cast<char>(i);
  WriteFile(dir + "LASTCALL.FD", fd);
  WriteFile(dir + "frodo.log", "+ 08:00:00 FrontDoor up\r\n");
}

const std::vector<std::string>& BoardOutputs() {
  static const std::vector<std::string> outputs = {
      "kestrel.dat", "kestrel.log", "kestrel.tmp", "calls.ans", "calls.asc",
      "mess.ans",    "mess.asc",    "INBOUND.HIS", "frodo.log", "LASTCALL.FD",
      "today.ans",   "today.asc",   "yest.ans",    "yest.asc",
  };
  return outputs;
}

int BoardTest::RunWith(const std::string& tail) {
  // Only the console starts afresh: a second run in the same test meets the files the first one
  // left.
  console_ = CapturedConsole();
  return kestrel::Run(tail, dir_.path(), clock_, console_);
}

}  // namespace kestrel::test
