// Starting the real kestrel binary (or any program) as a process of its
// own, alone or several at the same moment.
#ifndef KESTREL_TESTS_SUPPORT_PROCESS_H_
#define KESTREL_TESTS_SUPPORT_PROCESS_H_

#include <string>
#include <vector>

namespace kestrel::test {

// A process to start: `program` with `args` in the directory `cwd`, stdin
// from /dev/null. stdout goes to the file `output`, stderr to the file
// `errors` (the same file as `output` when both name it); an empty name is
// /dev/null. `env` entries ("NAME=value") are added to the environment.
struct Launch {
  std::string program;
  std::vector<std::string> args;
  std::string cwd;
  std::string output = {};
  std::string errors = {};
  std::vector<std::string> env = {};
};

// Starts the process and returns its id. With a `gate` (the two ends of a
// pipe) it waits until the parent closes the write end before it runs.
int Start(const Launch& launch, const int* gate = nullptr);
// Waits for the process: its exit code, or 128 + the signal that ended it.
int Wait(int pid);

// Result of one whole run of a program.
struct ProcessResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `program` with the arguments in the directory `cwd` to its end,
// stdout and stderr captured (files, so never a terminal).
ProcessResult RunProcess(const std::string& program,
                         const std::vector<std::string>& args,
                         const std::string& cwd,
                         const std::vector<std::string>& env = {});

// One run of RunTogether: its arguments and the file that receives its
// stdout and stderr.
struct TogetherRun {
  std::vector<std::string> args;
  std::string output;
};

// Starts every run of `program` in `cwd` and lets them all go at the same
// moment, so that they meet on the shared files as several nodes would.
// Waits for all and returns their exit codes, in order.
std::vector<int> RunTogether(const std::string& program,
                             const std::vector<TogetherRun>& runs,
                             const std::string& cwd);

// True under KESTREL_STRESS=full: the process tests then make their runs
// many more (the bench sizes).
bool FullStress();

// Copies (hard copy, not a link) the built kestrel into `dir` and returns
// its path, so that `dir` is the program directory of the runs.
std::string InstallKestrel(const std::string& dir);

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_SUPPORT_PROCESS_H_
