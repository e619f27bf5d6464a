// kestrel: wires the real clock and console to the run.
#include <string>

#include "base/clock.h"
#include "base/console.h"
#include "platform/system.h"
#include "run/run.h"

int main(int argc, char** argv) {
  std::string tail = kestrel::os::CommandTail(argc, argv);
  std::string program_dir = kestrel::os::ProgramDirectory(argc, argv);
  kestrel::SystemClock clock;
  kestrel::TerminalConsole console;
  return kestrel::Run(tail, program_dir, clock, console);
}
