// The sample BBS of the demo and of the tests that need a whole board: the
// RemoteAccess files a BBS keeps (USERS.BBS, EXITINFO.BBS per node,
// LASTCALL.BBS), FrontDoor's directory and log, a kestrel.cfg, and a
// 45-day kestrel.dat seeded so that the graphs have bars.
//
// Layout of a laid board under its root directory:
//   kestrel/   the program directory: kestrel.cfg, kestrel.dat (the demo
//              puts the kestrel executable here)
//   ra/        USERS.BBS, LASTCALL.BBS (upper-case DOS names)
//   node1/ node2/   each node's current directory, EXITINFO.BBS
//   fd/        FrontDoor's directory and its log MAILER.LOG
//   bulletins/ where kestrel.cfg sends the graphs and the callers lists
#ifndef KESTREL_TOOLS_SAMPLE_BBS_H_
#define KESTREL_TOOLS_SAMPLE_BBS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::sample {

// One user of the sample board. `times` is the number of calls before the
// demo's day; 0 for a user who has never called.
struct User {
  std::string name;
  std::string handle;
  std::string city;
  int msgsPosted = 0;
  bool hidden = false;  // the sysop: Attribute2 bit 3 in USERS.BBS
  int times = 0;
};

// The users of the sample board; the index is the UserRecord (USERS.BBS
// record index + 1 is the record number). User 0 is the hidden sysop.
const std::vector<User>& SampleUsers();

// The records are laid out by Kestrel's own record layouts
// (records/user_files.h, records/lastcall.h, records/dayrecord.h); texts
// are written with their length bytes and filled with blanks, and every
// byte the BBS would set but Kestrel does not read is zero.

// The user's USERS.BBS record: Name, Attribute2 (the hidden bit for the
// sysop) and MsgsPosted.
std::string UserRecordBytes(const User& user);

// EXITINFO.BBS, 2407 bytes: the caller's USERS.BBS record embedded in it
// and the caller's UserRecord.
std::string ExitInfoBytes(int user_record, const User& user);

// One LASTCALL.BBS record: Line (the node), Name, Handle, City, Baud,
// Times (the caller's calls, this one included), LogOn and LogOff
// ("hh:mm"), Attribute (1 for a hidden caller).
struct Call {
  int line = 1;
  std::string name;
  std::string handle;
  std::string city;
  uint16_t baud = 0;
  int32_t times = 0;
  std::string logOn;   // "hh:mm"
  std::string logOff;  // "hh:mm"
  bool hidden = false;
};
std::string LastCallBytes(const Call& call);

// One kestrel.dat day record: DayNumber, Messages and Calls.
struct Day {
  int32_t dayNumber = 0;
  int16_t messages = 0;
  int16_t calls = 0;
};
std::string DayRecordBytes(const Day& day);

// The 45 days of the seeded history before `today`, newest first: each
// record a day before today, falling day numbers, a few calendar days
// without calls left out (they have no record), calls 3 to 15 and
// messages 6 to 37 per day.
std::vector<Day> SeededHistory(int32_t today);

// The kestrel.cfg of the sample board at `root` (absolute, ending in "/"):
// all 22 keys, paths into the board.
std::string SampleConfiguration(const std::string& root);

// Lays the board under `root` (created when missing; ending in "/"):
// kestrel.cfg, kestrel.dat seeded before `today`, USERS.BBS with the
// sample users, an empty LASTCALL.BBS, the node directories, FrontDoor's
// directory with its log. Errors are fatal errors of the file layer.
void LayBoard(const std::string& root, int32_t today);

// The BBS's part of a logon on `node`: EXITINFO.BBS in the node's
// directory, from the user's current USERS.BBS record.
void LogOn(const std::string& root, int node, int user_record);

// The BBS's part of a logoff: `posted` messages added to the user's
// MsgsPosted in USERS.BBS and the call appended to LASTCALL.BBS. The
// caller's Times counts the calls already in LASTCALL.BBS under the same
// name.
void LogOff(const std::string& root, int node, int user_record, int posted,
            const std::string& log_on, const std::string& log_off,
            uint16_t baud);

// A bulletin as a caller's terminal shows it: CP437 turned into UTF-8,
// colour sequences kept, CR LF as LF, and the clear-screen sequence
// ESC "[2J" left out so that what the terminal showed before stays. Ends
// with a colour reset, and a line end unless the text ends with one.
std::string TerminalView(const std::string& cp437);

}  // namespace kestrel::sample

#endif  // KESTREL_TOOLS_SAMPLE_BBS_H_
