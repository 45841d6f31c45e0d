# Front door of the kit. `make` builds the tools into build/bin/,
# `make test` builds and runs every test, once plainly and once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
CTEST ?= ctest

.PHONY: all build test test-plain test-sanitize clean

all: build

build:
	$(CMAKE) -S . -B build -DKIT_WERROR=ON
	$(CMAKE) --build build -j $(JOBS)

test: test-plain test-sanitize

test-plain: build
	cd build && $(CTEST) --output-on-failure -j $(JOBS)

test-sanitize:
	$(CMAKE) -S . -B build-asan -DKIT_WERROR=ON -DKIT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST) --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-asan
