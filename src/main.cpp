// kestrel: wires the real clock and console to the run.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/clock.h"
#include "run/command_line.h"
#include "base/console.h"
#include "run/run.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  std::string cwd;
  if (char* dir = ::getcwd(nullptr, 0)) {
    cwd = dir;
    std::free(dir);
  }
  std::string program_dir = kestrel::ProgramDirectoryOf(
      argc > 0 ? argv[0] : "", std::getenv("PATH"), cwd);
  kestrel::SystemClock clock;
  kestrel::TerminalConsole console;
  return kestrel::Run(tail, program_dir, clock, console);
}
