// What starting a process needs beyond the platform: a whole run with its
// output captured, and the stress setting of the process tests.
#include "support/process.h"

#include <cstdlib>

#include "support/test_support.h"

namespace kestrel::test {

ProcessResult RunProcess(const std::string& program,
                         const std::vector<std::string>& args,
                         const std::string& cwd,
                         const std::vector<std::string>& env) {
  TempDir capture;
  Launch launch{program, args, cwd, capture / "out", capture / "err", env};
  ProcessResult result;
  result.exit_code = Wait(Start(launch));
  result.out = ReadFile(launch.output);
  result.err = ReadFile(launch.errors);
  return result;
}

bool FullStress() {
  const char* stress = std::getenv("KESTREL_STRESS");
  return stress != nullptr && std::string(stress) == "full";
}

}  // namespace kestrel::test
