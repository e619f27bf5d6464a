# Proof under load and bad input: fuzzing and the benchmark.
#   make fuzz          every fuzz target for FUZZ_SECONDS (default 60) each
#   make fuzz-smoke    every fuzz target for a few seconds (CI)
#   make bench         whole runs of a release kestrel, timed side by side
#   make proof         kestrel --check against the real run on CHECK_BOARDS
#                      random boards (default 20000) from CHECK_SEED
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_TARGETS ?= config numeric format run lastcall graph web
CLANGXX ?= clang++

CHECK_BOARDS ?= 20000
CHECK_SEED ?= 1

.PHONY: fuzz fuzz-smoke fuzz-build bench proof

fuzz-build:
	cmake -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=$(CLANGXX) -DKESTREL_BUILD_FUZZERS=ON -DKESTREL_BUILD_TESTS=OFF \
	  -DKESTREL_WERROR=$(WERROR)
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	fuzz/run_fuzzers.sh $(BUILD)/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-smoke: fuzz-build
	fuzz/run_fuzzers.sh $(BUILD)/fuzz $(FUZZ_SMOKE_SECONDS) $(FUZZ_TARGETS)

# The floor program and the side-by-side timer are plain C. The floor is
# linked statically, as the release kestrel is, so that neither pays a
# dynamic loader the other does not; the timer need not be.
CC ?= cc
BENCH_TOOLS = $(BUILD)/bench/floor $(BUILD)/bench/timer $(BUILD)/bench/serve_bench

$(BUILD)/bench/floor: bench/floor.c mk/proof.mk
	@mkdir -p $(BUILD)/bench
	$(CC) -O2 -Wall -Wextra -static -o $@ $<

$(BUILD)/bench/timer: bench/timer.c mk/proof.mk
	@mkdir -p $(BUILD)/bench
	$(CC) -O2 -Wall -Wextra -o $@ $<

$(BUILD)/bench/serve_bench: bench/serve_bench.c mk/proof.mk
	@mkdir -p $(BUILD)/bench
	$(CC) -O2 -Wall -Wextra -o $@ $<

bench: build $(BENCH_TOOLS)
	bench/bench.sh $(BUILD)/release/kestrel $(BUILD)/bench

# The check's verdict and quoted line against the run's, board by board,
# in an optimised build without sanitizers (the suite runs 60 boards).
proof:
	cmake -S . -B $(BUILD)/proof -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_WERROR=$(WERROR)
	cmake --build $(BUILD)/proof -j $(JOBS) --target kestrel_tests
	KESTREL_CHECK_BOARDS=$(CHECK_BOARDS) KESTREL_CHECK_SEED=$(CHECK_SEED) \
	  $(BUILD)/proof/kestrel_tests --gtest_filter='CheckAgreementTest.*'
