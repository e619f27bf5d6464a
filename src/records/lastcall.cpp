#include "records/lastcall.h"

#include "textio/path.h"

namespace kestrel {

std::string LastCallPath(const Settings& settings) {
  return JoinPath(settings.raPath, kLastCallFileName);
}

PlannedFile LastCallFile(const Settings& settings) {
  PlannedFile file{"LASTCALL.BBS",     LastCallPath(settings),
                   FileUse::kRead,     false,
                   PathFrom::kSetting, "RAPATH",
                   IfMissing::kWarned};
  file.leftByTheCall = true;
  return file;
}

void LastCallsOfRun::Open(RecordFile::Access access) {
  if (kept_ || file_) return;
  file_.emplace(settings_ != nullptr ? LastCallPath(*settings_) : path_,
                kLastCallRecordSize, access);
  if (console_ != nullptr) WarnIfCreated(*console_, *file_, "RAPATH");
  const int64_t size = file_->Size();
  if (size > kKeptLastCallsBytes) return;
  // Integer division drops a partial record: 300 bytes give 2 records.
  records_.resize(static_cast<size_t>(size) / kLastCallRecordSize);
  if (!records_.empty()) {
    file_->ReadAt(0, records_.data(), records_.size() * kLastCallRecordSize);
  }
  kept_ = true;
  file_->Close();
  file_.reset();
}

}  // namespace kestrel
