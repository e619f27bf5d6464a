// One libFuzzer entry point; KESTREL_FUZZ_TARGET names the target of
// fuzz_targets.h that this fuzzer runs.
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::KESTREL_FUZZ_TARGET(data, size);
}
