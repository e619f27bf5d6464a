// The libFuzzer targets, one source file each (<name>_target.cpp), so that
// the fuzzers (clang, -fsanitize=fuzzer) and the regression replay in
// kestrel_tests (any compiler) run the very same code over an input.
//
// Each target takes arbitrary bytes and returns 0. A target never catches
// anything but the FatalError a run is allowed to end with: any other
// exception, a sanitizer report or a broken contract (FuzzCheck) is a
// finding.
#ifndef KESTREL_FUZZ_FUZZ_TARGETS_H_
#define KESTREL_FUZZ_FUZZ_TARGETS_H_

#include <cstddef>
#include <cstdint>

namespace kestrel::fuzz {

int ConfigurationTarget(const uint8_t* data, size_t size);  // config
int NumericValueTarget(const uint8_t* data, size_t size);   // numeric
int FormatPrintTarget(const uint8_t* data, size_t size);    // format
int WholeRunTarget(const uint8_t* data, size_t size);       // run
int CallersTableTarget(const uint8_t* data, size_t size);   // lastcall
int GraphModelTarget(const uint8_t* data, size_t size);     // graph
int WebPageTarget(const uint8_t* data, size_t size);        // web

}  // namespace kestrel::fuzz

#endif  // KESTREL_FUZZ_FUZZ_TARGETS_H_
