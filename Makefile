# The two commands a new machine needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
BOARD_PORT ?= 8787
DATA_DIR ?= $(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/squall
ARGS ?=
# make fuzz: seconds per fuzz target, and parallel workers
SECONDS ?= 60
WORKERS ?= 4

# The normal build (the game, the service and the tests). Its debug information is line tables
# only: backtraces, sanitizer reports and profilers still name the function, file and line, and
# a file compiles about a quarter faster (DEBUG_INFO=-g for a debugger's view of variables).
DEBUG_INFO ?= -g1
NORMAL_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $(DEBUG_INFO) -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 $(DEBUG_INFO) -DNDEBUG"

# The sanitizer build: clang, for its speed and precompiled headers. Line tables are all its reports
# need (function, file and line) and compile a tenth faster than full debug information. LLVM's
# linker links a sanitized test binary in a quarter of the time the default one takes.
ASAN_CONFIG = -DCMAKE_BUILD_TYPE=Debug -DSQUALL_SANITIZE=ON -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
  -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld

# Every bench_* executable the bench folders declare (bench/balance builds a tool, not a bench).
BENCH_TARGETS := $(shell grep -ho '^add_executable.bench_[a-z0-9_]*' bench/*/CMakeLists.txt | cut -c16-)

# cmake's own makefiles run below this one; their directory lines are noise.
MAKEFLAGS += --no-print-directory

.PHONY: deps configure build play board board-stop test test-fast test-asan asan-tests bench fuzz format \
        format-check clean web web-serve

deps:
	@bash scripts/install-deps play

configure: deps
	@bash scripts/build configure $(BUILD) $(NORMAL_CONFIG)

# The game and the service only; `make test` builds the rest.
build: configure
	@bash scripts/build run $(BUILD) $(JOBS) squall squall-board

# Builds and runs the game. A local leader-table service is started for the match (and stopped
# when the game exits) unless one already listens on BOARD_PORT.
play: build
	@bash scripts/play $(BUILD) $(BOARD_PORT) "$(DATA_DIR)" $(ARGS)

# Starts the service and leaves it running; `make board-stop` stops it.
board: build
	@bash scripts/board start $(BUILD)/server/squall-board $(BOARD_PORT) "$(DATA_DIR)" --keep || \
	  [ $$? -eq 3 ]

board-stop:
	@bash scripts/board stop "$(DATA_DIR)"

# The browser build (emcmake): the page, its wasm and the preloaded scenes in $(WEB_BUILD)/app.
web:
	@bash scripts/install-deps web
	@bash scripts/web build $(WEB_BUILD) $(JOBS)

web-serve: web
	@bash scripts/web serve $(WEB_BUILD) $(WEB_PORT)

# The browser build is made once here; its page test runs in the first pass only. Each build
# that comes next runs behind the step before it (scripts/behind), on the cores that step leaves
# idle: the normal build behind the browser build's page link, which runs mostly on one thread,
# and the sanitizer build behind the first pass's tests, which wait on processes and timeouts.
test: format-check
	@bash scripts/install-deps test
	@bash scripts/behind 'bash scripts/web build $(WEB_BUILD) $(JOBS)' \
	  'bash scripts/build configure $(BUILD) $(NORMAL_CONFIG) && bash scripts/build run $(BUILD) $(JOBS)'
	@bash scripts/behind 'cd $(BUILD) && ctest --output-on-failure -j $(JOBS)' \
	  'bash scripts/build configure $(ASAN_BUILD) $(ASAN_CONFIG) && bash scripts/build run $(ASAN_BUILD) $(JOBS)'
	@$(MAKE) asan-tests

test-fast: build
	@bash scripts/install-deps test
	@bash scripts/build configure $(BUILD) $(NORMAL_CONFIG)
	@bash scripts/build run $(BUILD) $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Address, undefined-behaviour and leak checks over the whole suite; the system libraries that
# keep memory on purpose are named in tests/leak_suppressions.txt.
test-asan:
	@bash scripts/install-deps test
	@bash scripts/build configure $(ASAN_BUILD) $(ASAN_CONFIG)
	@bash scripts/build run $(ASAN_BUILD) $(JOBS)
	@$(MAKE) asan-tests

# The sanitizer build's tests alone, on a build made by test or test-asan.
asan-tests:
	@cd $(ASAN_BUILD) && \
	  ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer \
	  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/leak_suppressions.txt:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench:
	@bash scripts/install-deps bench
	@bash scripts/build configure $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSQUALL_BENCH=ON \
	  -DSQUALL_TESTS=OFF
	@bash scripts/build run $(BENCH_BUILD) $(JOBS) $(BENCH_TARGETS)
	@bash scripts/run-benchmarks $(BENCH_BUILD)

# libFuzzer over the scene loader and the script parser, SECONDS each on WORKERS workers; new
# crashes land in $(FUZZ_BUILD)/crashes/ (copy them to tests/fuzz/crashes/ once fixed).
fuzz:
	@bash scripts/install-deps fuzz
	@bash scripts/build configure $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQUALL_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
	@bash scripts/build run $(FUZZ_BUILD) $(JOBS) scene_fuzzer script_fuzzer
	@bash scripts/fuzz $(FUZZ_BUILD) $(SECONDS) $(WORKERS)

format:
	@bash scripts/format --fix

format-check:
	@bash scripts/install-deps test
	@bash scripts/format

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
