// kestrel: wires the real clock and console to the run.
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/console.h"
#include "platform/process.h"
#include "platform/system.h"
#include "run/run.h"
#include "run/serve.h"

int main(int argc, char** argv) {
  std::string tail = kestrel::os::CommandTail(argc, argv);
  std::string program_dir = kestrel::os::ProgramDirectory(argc, argv);
  kestrel::SystemClock clock;
  kestrel::TerminalConsole console;
  // The server takes its node directories as words of their own, blanks
  // and all.
  std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (kestrel::AsksToServe(words)) {
    return kestrel::Serve(words, kestrel::os::OwnExecutable(argc, argv),
                          kestrel::RunContext{console, clock, program_dir});
  }
  return kestrel::Run(tail, program_dir, clock, console);
}
