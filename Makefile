# Kestrel's two set-up commands: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# WERROR=ON turns compiler warnings into errors (CI does).
WERROR ?= OFF
# MAINTAINER="Name <address>" sets the package's maintainer field; it stays
# in build/release's cache for later builds.
MAINTAINER ?=

.PHONY: all build test demo install package clean

all: build

# The program as a sysop runs it (optimised, no sanitizers).
build:
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DKESTREL_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DKESTREL_WERROR=$(WERROR) $(if $(MAINTAINER),'-DKESTREL_MAINTAINER=$(MAINTAINER)')
	cmake --build $(BUILD)/release -j $(JOBS)

# The whole test suite, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The skipped tests are listed after it with their reasons (run as root, the
# two tests of a refused permission cannot refuse one).
test:
	cmake -S . -B $(BUILD)/test -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON -DKESTREL_WERROR=$(WERROR)
	cmake --build $(BUILD)/test -j $(JOBS)
	status=0; ctest --test-dir $(BUILD)/test --output-on-failure -j $(JOBS) || status=$$?; \
	  sh tools/skip_reasons.sh $(BUILD)/test/Testing/Temporary/LastTest.log; exit $$status

# One day of a two-node sample BBS, in $(BUILD)/demo.
demo: build
	sh examples/demo.sh $(BUILD)/release/kestrel $(BUILD)/release/kestrel_sample $(BUILD)/demo

# bin/kestrel, share/man/man1/kestrel.1.gz and share/doc/kestrel (README,
# LICENSE, examples) under PREFIX.
install: build
	cmake --install $(BUILD)/release --prefix $(PREFIX)

# A Debian package (kestrel_<version>_<arch>.deb) in $(BUILD)/package.
package: build
	rm -f $(BUILD)/package/*.deb
	cd $(BUILD)/release && cpack -G DEB -B $(abspath $(BUILD))/package
	@ls -1 $(BUILD)/package/*.deb

clean:
	rm -rf $(BUILD)

# Further targets (fuzzing, benchmarks) live in mk/.
-include mk/*.mk
