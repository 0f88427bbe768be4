# One-command entry points: each installs what is missing, builds and runs.
JOBS ?= $(shell nproc)
BUILD_DIR ?= build/release
BUILD_TYPE ?= Release

.PHONY: all deps build run demo test test-asan bench fuzz soak balance-report clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/factory-game $(ARGS)

demo: build
	./$(BUILD_DIR)/factory-game --autopilot $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@# A short run of each fuzz target when clang is installed (skipped otherwise).
	@JOBS=$(JOBS) bash scripts/fuzz.sh 3; s=$$?; [ $$s -eq 0 ] || [ $$s -eq 77 ]

# Each fuzz target for FUZZ_SECONDS (clang's libFuzzer; build/fuzz).
FUZZ_SECONDS ?= 120
fuzz:
	JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The whole suite under the address and undefined-behaviour sanitizers (the asan preset).
# Leaks inside the system's GL and D-Bus libraries are suppressed; any report from our own
# code, and any undefined behaviour, fails the run.
ASAN_DIR ?= build/asan
LSAN_SUPP := $(abspath tests/sanitizer/lsan.supp)
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && LSAN_OPTIONS=suppressions=$(LSAN_SUPP):print_suppressions=0 \
	  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Two game hours of autopilot under the sanitizers; the memory the game holds and the resident
# size at 10 and 120 game minutes (scripts/soak.sh says why the two differ under the sanitizer).
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS) --target factory-game
	bash scripts/soak.sh $(ASAN_DIR)/factory-game

# The autopilot from a fresh save to all lines for seeds 1, 7 and 11, side by side:
# build/balance-report.md and build/balance-report.png (docs/balance-report.md keeps the tuned one).
balance-report: build
	python3 scripts/balance_report.py $(BUILD_DIR)/factory-game $(BUILD_DIR)/balance-chart build/balance-report 1 7 11

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build
