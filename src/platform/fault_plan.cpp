// The test plan of faults, the same on every platform: each operation
// through the seam is counted, and the one the plan names fails.
#include "platform/fault_plan.h"

namespace kestrel::fs {

namespace {

constexpr int kOperationKinds = static_cast<int>(Operation::kRemove) + 1;

struct FaultPlan {
  Operation kind = Operation::kAny;
  long failAt = 0;
  long times = 0;  // failures left from failAt on
  Error error = Error::kOk;
  // With a system error, the failing operation's call is made and its
  // result replaced by that error.
  int systemError = 0;
  int pendingAfterCall = 0;
  Operation failing = Operation::kAny;  // the kind that failed first
  long counts[kOperationKinds] = {};
};

FaultPlan& Plan() {
  static FaultPlan plan;
  return plan;
}

}  // namespace

Error Injected(Operation kind) {
  FaultPlan& plan = Plan();
  ++plan.counts[static_cast<int>(Operation::kAny)];
  ++plan.counts[static_cast<int>(kind)];
  plan.pendingAfterCall = 0;
  if (plan.failAt == 0) return Error::kOk;
  if (plan.failing != Operation::kAny) {
    // A failure repeats for the next operations of the kind that failed.
    if (kind != plan.failing) return Error::kOk;
  } else {
    if (plan.counts[static_cast<int>(plan.kind)] != plan.failAt)
      return Error::kOk;
    if (plan.kind != Operation::kAny && plan.kind != kind) return Error::kOk;
    plan.failing = kind;
  }
  if (--plan.times <= 0) plan.failAt = 0;
  if (plan.systemError != 0) {
    plan.pendingAfterCall = plan.systemError;
    return Error::kOk;
  }
  return plan.error;
}

int InjectedAfterCall() {
  FaultPlan& plan = Plan();
  int error = plan.pendingAfterCall;
  plan.pendingAfterCall = 0;
  return error;
}

void TEST_FailNth(Operation kind, long n, Error error, long times) {
  TEST_ResetFaults();
  Plan().kind = kind;
  Plan().failAt = n;
  Plan().times = times;
  Plan().error = error;
}

void TEST_FailNthAfterCall(Operation kind, long n, int system_error,
                           long times) {
  TEST_FailNth(kind, n, Error::kOk, times);
  Plan().systemError = system_error;
}

void TEST_ResetFaults() { Plan() = FaultPlan(); }

long TEST_OperationCount(Operation kind) {
  return Plan().counts[static_cast<int>(kind)];
}

}  // namespace kestrel::fs
