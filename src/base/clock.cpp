#include "base/clock.h"

#include <cstdio>

#include "platform/system.h"

namespace kestrel {

std::string SystemClock::DateText() {
  os::LocalTime t = os::Now();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buffer;
}

std::string SystemClock::TimeText() {
  os::LocalTime t = os::Now();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute,
                t.second);
  return buffer;
}

}  // namespace kestrel
