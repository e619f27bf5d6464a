#include "records/lastcall.h"

#include "textio/path.h"

namespace kestrel {

std::string LastCallPath(const Settings& settings) {
  return JoinPath(settings.raPath, kLastCallFileName);
}

std::string LastCallsOfRun::Path() const {
  return settings_ != nullptr ? LastCallPath(*settings_) : path_;
}

bool LastCallsOfRun::Keep(const RecordFile& file) {
  const int64_t size = file.Size();
  if (size > kKeptLastCallsBytes) return false;
  records_.resize(static_cast<size_t>(size) / kLastCallRecordSize);
  if (!records_.empty()) {
    file.ReadAt(0, records_.data(), records_.size() * kLastCallRecordSize);
  }
  kept_ = true;
  return true;
}

}  // namespace kestrel
