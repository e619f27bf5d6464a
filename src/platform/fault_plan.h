// The test plan of faults behind every operation of the seam (the hooks
// are declared in file_system.h). For the platform files only.
#ifndef KESTREL_PLATFORM_FAULT_PLAN_H_
#define KESTREL_PLATFORM_FAULT_PLAN_H_

#include "platform/file_system.h"

namespace kestrel::fs {

// Counts one operation of the kind; the error the test plan makes it fail
// with, or kOk.
Error Injected(Operation kind);

// Right after the read, write, flush or lock call of the operation counted
// last: the system error number the plan puts in place of the call's
// result, or 0 to keep the result. It is given once.
int InjectedAfterCall();

}  // namespace kestrel::fs

#endif  // KESTREL_PLATFORM_FAULT_PLAN_H_
