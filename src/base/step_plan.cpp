#include "base/step_plan.h"

#include <cstdlib>

namespace kestrel {

const PlannedFile& FileOf(const StepPlan& plan, std::string_view label) {
  for (const PlannedFile& file : plan.files) {
    if (file.label == label) return file;
  }
  std::abort();  // a step asks only for the files it declared
}

void RequireSettingsOf(const StepPlan& plan) {
  RequirePathSettings(plan.required);
}

}  // namespace kestrel
