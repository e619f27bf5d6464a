// The system clock as the run reads it: the date text "mm-dd-yyyy" and the
// time text "hh:mm:ss" (24-hour, leading zeros), read anew on every call.
#ifndef KESTREL_BASE_CLOCK_H_
#define KESTREL_BASE_CLOCK_H_

#include <string>

namespace kestrel {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string DateText() = 0;
  virtual std::string TimeText() = 0;
};

// The local time of the machine.
class SystemClock : public Clock {
 public:
  std::string DateText() override;
  std::string TimeText() override;
};

}  // namespace kestrel

#endif  // KESTREL_BASE_CLOCK_H_
