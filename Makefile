# Front door of the kit. `make` builds the tools into build/bin/,
# `make test` builds and runs every test, once plainly, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and once as Windows
# programs under Wine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
CTEST ?= ctest

.PHONY: all build build-all test test-plain test-sanitize clean

all: build

# The tools, what they are installed with and the sample world's generator
# that the demo runs (CMake's target kit); the tests and benchmarks are
# built by the targets that run them.
build: build-deps
	$(CMAKE) -S . -B build -DKIT_WERROR=ON
	$(CMAKE) --build build -j $(JOBS) --target kit

build-all: build
	$(CMAKE) --build build -j $(JOBS)

test: test-plain test-sanitize test-windows

# Installs the Debian packages named in $$missing when we run as root, else
# stops make with the one command to run.
define install_missing
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then \
    apt-get -o DPkg::Lock::Timeout=900 install -y $$missing || \
      { apt-get -o DPkg::Lock::Timeout=900 update && apt-get -o DPkg::Lock::Timeout=900 install -y $$missing; }; \
  else \
    echo "$(1):$$missing. Run:  sudo apt-get install$$missing"; exit 1; \
  fi; \
fi
endef

# What the tools need beyond the compiler and CMake: Debian's header-only
# diff library dtl, under brax2keln's three-way merge and its --diff.
DTL_HEADER ?= /usr/include/dtl/dtl.hpp
.PHONY: build-deps
build-deps:
	@missing=""; \
	[ -f "$(DTL_HEADER)" ] || missing="$$missing libdtl-dev"; \
	$(call install_missing,The build needs)

# What only the tests need: GoogleTest, Debian's JSON parser (which reads
# back the check's SARIF log), for the browser tests of WORLD.HTML Debian's
# chromium and libpng (which reads its screenshots), lintian, which checks
# the Debian package, and strace, which stops a migration at the moments
# the tests of an interrupted one name.
GTEST_HEADER ?= /usr/include/gtest/gtest.h
PNG_HEADER ?= /usr/include/png.h
JSON_HEADER ?= /usr/include/nlohmann/json.hpp
.PHONY: test-deps
test-deps:
	@missing=""; \
	[ -f "$(GTEST_HEADER)" ] || missing="$$missing libgtest-dev"; \
	[ -f "$(PNG_HEADER)" ] || missing="$$missing libpng-dev"; \
	[ -f "$(JSON_HEADER)" ] || missing="$$missing nlohmann-json3-dev"; \
	command -v chromium >/dev/null 2>&1 || missing="$$missing chromium"; \
	command -v lintian >/dev/null 2>&1 || missing="$$missing lintian"; \
	[ -x /usr/bin/strace ] || missing="$$missing strace"; \
	$(call install_missing,The tests need)

test-plain: test-deps build-all
	cd build && $(CTEST) --output-on-failure -j $(JOBS)

test-sanitize: build-deps test-deps
	$(CMAKE) -S . -B build-asan -DKIT_WERROR=ON -DKIT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST) --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-asan build-win

# The Windows programs, cross-compiled with Debian's mingw-w64 toolchain into
# build-win/bin/ (static: no DLL to ship); their tests run under Wine, and
# package-windows zips them with QUILLON.DOC and README.TXT for designers.
.PHONY: windows windows-all test-windows package-windows
windows:
	windows/install_tools.sh
	$(CMAKE) -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKIT_WERROR=ON
	$(CMAKE) --build build-win -j $(JOBS) --target tools

windows-all: windows
	$(CMAKE) --build build-win -j $(JOBS)

test-windows: test-deps build-all windows-all
	JOBS=$(JOBS) windows/run_tests.sh build build-win

package-windows: windows
	windows/package.sh build-win $$(sed -n 's/^project(brax2keln VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# Benchmarks in their own build directory: whole-process timings of the tools
# against cp of the same bytes, peak memory, and the microbenchmarks.
BENCH_RUNS ?= 7
.PHONY: bench
bench: build-deps
	$(CMAKE) -S . -B build-bench -DKIT_WERROR=ON
	$(CMAKE) --build build-bench -j $(JOBS) --target tools kitgen kitbench
	-$(CMAKE) --build build-bench -j $(JOBS) --target micro_bench
	-$(CMAKE) --build build-bench -j $(JOBS) --target page_bench
	bench/run_bench.sh build-bench $(BENCH_RUNS)

# Fuzzing with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer:
# every target runs FUZZ_SECONDS, all at once.
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz: build-deps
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
