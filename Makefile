# The two commands a new machine needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
BOARD_PORT ?= 8787
DATA_DIR ?= $(HOME)/.local/share/squall
ARGS ?=

.PHONY: deps configure build play test test-fast test-asan bench format format-check board clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds and runs the game; starts a local leader-table service first when none is listening.
play: build
	@bash scripts/ensure-board $(BUILD)/server/squall-board $(BOARD_PORT) "$(DATA_DIR)"
	@$(BUILD)/app/squall $(ARGS)

board: build
	@bash scripts/ensure-board $(BUILD)/server/squall-board $(BOARD_PORT) "$(DATA_DIR)"

test: build format-check
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-fast: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSQUALL_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSQUALL_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bash scripts/run-benchmarks $(BENCH_BUILD)

format:
	@bash scripts/format --fix

format-check:
	@bash scripts/format

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
