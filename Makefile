# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build programs run test configure-asan build-asan test-asan clean

all: build

deps:
	scripts/install-deps

# Debug information: a developer's build carries it in full; CI (CI=true, as
# .ci/run sets it) reads none, and it would only slow compiling and linking.
ifeq ($(CI),true)
DEBUG_INFO ?= -g0
else
DEBUG_INFO ?= -g
endif
RELWITHDEBINFO = -O2 $(DEBUG_INFO) -DNDEBUG

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(RELWITHDEBINFO)" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(RELWITHDEBINFO)"

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

programs: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target programs

run: programs
	cd $(BUILD_DIR)/Sonbrix && ./Sonbrix

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer (with leak detection) and
# UndefinedBehaviorSanitizer, in a build folder of its own. The vptr check is
# off: GCC's reports false positives on calls through member-function pointers.
# Suppressed are only reports that lie wholly in system libraries
# (scripts/sanitizer/lsan.supp, each line with its reason). The fuzz targets are
# left out (they run under both sanitizers in the normal build), and so are
# the benchmarks. Its reports need line tables only (-g1), in CI as for a
# developer. -Og: the sanitizers' checks are the same at any level, and the
# instrumented code at -O2 takes twice as long to compile. The programs are
# linked at fixed addresses (-no-pie): the instrumented test programs carry a
# million and more relocations each, which every start of a test otherwise
# resolves anew.
ASAN_DIR ?= build-asan
ASAN_FLAGS = -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
ASAN_OPT = -Og -g1 -DNDEBUG
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

configure-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DSONBRIX_FUZZ=OFF -DSONBRIX_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_C_FLAGS="$(ASAN_FLAGS)" \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(ASAN_OPT)" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(ASAN_OPT)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -no-pie" \
	  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"

build-asan: configure-asan
	cmake --build $(ASAN_DIR) -j $(JOBS)

# Left out of the sanitizer run: tests whose only subject is what a process
# killed at random moments leaves on disk. The killed process never reaches
# the sanitizers' exit checks, the test itself only compares files, and the
# code they run is run in the other tests; the normal suite runs them.
ASAN_SKIP = \
  SafeCopy.AKilledCopyLeavesTheTargetAbsentOrWhole \
  IndexCreation.AKillAtAnyMomentLeavesTheOldIndexOrTheNewOne \
  NamenFehler.KilledAtRandomMoments \
  Journal.AProcessKilledAtRandomPointsLeavesNoMarkedFileWithoutItsLine \
  Sortierabbruch.GetoeteteSortierungVerliertUndErsetztNichts
empty :=
space := $(empty) $(empty)
ASAN_SKIP_REGEX = ^($(subst $(space),|,$(strip $(subst .,\.,$(ASAN_SKIP)))))$$

# scripts/ctest-sanitizer runs ctest and runs a failed test once more only when
# its output shows that LeakSanitizer's own tracer crashed at the program's
# exit ("Tracer caught signal 11", a race of the runtime while a system thread
# ends, not a finding); any other failure, and a second failure, fails the run.
test-asan: build-asan
	cd $(ASAN_DIR) && $(ASAN_ENV) QT_QPA_PLATFORM=offscreen $(CURDIR)/scripts/ctest-sanitizer --output-on-failure \
	  -j $(JOBS) -LE fuzz -E '$(ASAN_SKIP_REGEX)'

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
