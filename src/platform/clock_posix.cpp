/*
 * Reads the system time afresh on each call and formats it as local time, so a date and a time
 * taken around midnight can belong to different days.
 */
#include <ctime>
#include <cstdio>

#include "base/clock.h"

namespace kestrel {

namespace {

std::tm Now() {
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::string SystemClock::DateText() {
  std::tm t = Now();
  char buffer[32];
  // tm_mon counts from 0 and tm_year from 1900: 2, 7 and 125 give "03-07-2025".
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday,
                t.tm_year + 1900);
  return buffer;
}

std::string SystemClock::TimeText() {
  std::tm t = Now();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.tm_hour, t.tm_min,
                t.tm_sec);
  return buffer;
}

}  // namespace kestrel
