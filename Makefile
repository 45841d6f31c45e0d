# Front door of the kit. `make` builds the tools into build/bin/,
# `make test` builds and runs every test, once plainly and once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
CTEST ?= ctest

.PHONY: all build test test-plain test-sanitize clean deps

all: build

# What the build and the tests need beyond the compiler and GoogleTest:
# libpng (the browser tests read Chromium's screenshots) and Debian's
# chromium (the browser tests of WORLD.HTML). As root they are installed
# when missing; otherwise the command to install them is shown.
DEPS_PACKAGES = chromium libpng-dev
deps:
	@missing=""; \
	command -v chromium >/dev/null 2>&1 || missing="$$missing chromium"; \
	[ -f /usr/include/png.h ] || missing="$$missing libpng-dev"; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then \
	    apt-get -o DPkg::Lock::Timeout=900 install -y $$missing || \
	      { apt-get -o DPkg::Lock::Timeout=900 update && apt-get -o DPkg::Lock::Timeout=900 install -y $$missing; }; \
	  else \
	    echo "Missing:$$missing. Install with: sudo apt-get install$$missing" >&2; \
	  fi; \
	fi

build: deps
	$(CMAKE) -S . -B build -DKIT_WERROR=ON
	$(CMAKE) --build build -j $(JOBS)

test: test-plain test-sanitize

test-plain: build
	cd build && $(CTEST) --output-on-failure -j $(JOBS)

test-sanitize: deps
	$(CMAKE) -S . -B build-asan -DKIT_WERROR=ON -DKIT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST) --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-asan

# Benchmarks in their own build directory: whole-process timings of the tools
# against cp of the same bytes, peak memory, and the microbenchmarks.
BENCH_RUNS ?= 7
.PHONY: bench
bench:
	$(CMAKE) -S . -B build-bench -DKIT_WERROR=ON
	$(CMAKE) --build build-bench -j $(JOBS) --target tools kitgen kitbench
	-$(CMAKE) --build build-bench -j $(JOBS) --target micro_bench
	bench/run_bench.sh build-bench $(BENCH_RUNS)

# Fuzzing with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer:
# every target runs FUZZ_SECONDS, all at once.
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	CC=clang CXX=clang++ $(CMAKE) -S . -B build-fuzz -DKIT_FUZZ=ON
	$(CMAKE) --build build-fuzz -j $(JOBS) --target fuzz_all kitgen
	-$(CMAKE) --build build-fuzz -j $(JOBS) --target make_world
	fuzz/run_fuzz.sh build-fuzz $(FUZZ_SECONDS)

# The designer's side: the sample world converted end to end, installation
# (PREFIX and DESTDIR as usual) and the Debian package.
PREFIX ?= /usr/local
DESTDIR ?=
CPACK ?= cpack

.PHONY: demo install package

demo: build
	examples/run_demo.sh build build/demo

install: build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install build --prefix "$(PREFIX)"

package: build
	cd build && $(CPACK) -G DEB
	@echo "Package: $$(ls build/*.deb)"
