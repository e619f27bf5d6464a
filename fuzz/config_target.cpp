// kestrel.cfg reader: the bytes are the file.
#include "base/settings.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "run/config.h"
#include "support/test_support.h"
#include "textio/fatal.h"
#include "textio/textfile.h"

namespace kestrel::fuzz {

namespace {

bool EndsInSeparator(const std::string& dir) {
  return !dir.empty() && (dir.back() == '/' || dir.back() == '\\');
}

}  // namespace

int ConfigurationTarget(const uint8_t* data, size_t size) {
  Settings settings;
  std::string message = test::FatalMessageOf([&] {
    ParseConfiguration(SplitTextLines(BytesOf(data, size)), settings);
  });
  if (message != test::kNoFatalError) {
    // The only fatal error of a malformed kestrel.cfg.
    FuzzCheck(message == kIllegalFunctionCall);
    return 0;
  }
  // A configured USERS directory always ends in a separator; CALLERS is
  // one digit.
  FuzzCheck(settings.usersDir.empty() || EndsInSeparator(settings.usersDir));
  FuzzCheck(settings.callersMode >= 0 && settings.callersMode <= 9);
  return 0;
}

}  // namespace kestrel::fuzz
