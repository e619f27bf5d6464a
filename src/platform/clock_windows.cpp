/*
 * Formats the local time, read anew on each call, as zero-padded date and time texts.
 */
#include <windows.h>

#include <cstdio>

#include "base/clock.h"

namespace kestrel {

std::string SystemClock::DateText() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  char buffer[32];
  // wMonth counts from 1 and wYear is the full year, so neither needs an offset.
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.wMonth, t.wDay, t.wYear);
  return buffer;
}

std::string SystemClock::TimeText() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.wHour, t.wMinute,
                t.wSecond);
  return buffer;
}

}  // namespace kestrel
