/*
 * Checks path settings in list order, so the first blank one is reported.
 */
#include "base/settings.h"

#include "textio/file_errors.h"

namespace kestrel {

void RequirePathSettings(const std::vector<PathSetting>& settings) {
  for (const PathSetting& setting : settings) {
    RequireSetting(setting.value, setting.key);
  }
}

}  // namespace kestrel
