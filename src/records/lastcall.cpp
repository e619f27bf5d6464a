#include "records/lastcall.h"

#include "textio/path.h"

namespace kestrel {

std::string LastCallPath(const Settings& settings) {
  return JoinPath(settings.raPath, kLastCallFileName);
}

}  // namespace kestrel
