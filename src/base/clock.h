// The system clock as a run reads it: once, as the run starts. The moment
// read gives every date and time the run uses or writes, so that a run
// that crosses midnight still names one day throughout.
#ifndef KESTREL_BASE_CLOCK_H_
#define KESTREL_BASE_CLOCK_H_

#include <string>

namespace kestrel {

// One reading of the clock: the local date and time, read together, and
// the local time's offset from UTC at that moment.
struct Moment {
  std::string dateText;      // "mm-dd-yyyy", leading zeros
  std::string timeText;      // "hh:mm:ss", 24-hour, leading zeros
  int utcOffsetMinutes = 0;  // minutes east of UTC: +60 in Berlin in winter
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Moment Now() = 0;
};

// The local time of the machine.
class SystemClock : public Clock {
 public:
  Moment Now() override;
};

}  // namespace kestrel

#endif  // KESTREL_BASE_CLOCK_H_
