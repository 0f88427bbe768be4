# One-command entry points: each installs what is missing, builds and runs.
JOBS ?= $(shell nproc)
BUILD_DIR ?= build/release
BUILD_TYPE ?= Release

.PHONY: all deps build run demo test bench clean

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

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build
