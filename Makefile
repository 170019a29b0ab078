# The two commands of the README: `make run` and `make test`. Both install what is missing first.
# `make clang-check` builds everything with clang, warnings as errors; `make fuzz` then runs each
# libFuzzer target for FUZZ_SECONDS (default 60).
BUILD_DIR ?= build
TEST_DIR  ?= build-test
CLANG_DIR ?= build-clang
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test bench clang-check fuzz clean

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTOR_TESTS=OFF -DZANTOR_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/zantor $(ARGS)

test: deps
	@cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZANTOR_SANITIZE=ON -DZANTOR_BENCH=OFF >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake -S . -B $(BUILD_DIR) -DZANTOR_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@for b in $(BUILD_DIR)/bench_*; do echo "== $$b"; $$b; done

# One clang build serves both: the whole tree (game, tools, tests, benchmarks) with -Wall -Wextra
# -Werror, and the fuzz targets, all with AddressSanitizer, UBSan and libFuzzer's coverage.
clang-check: deps
	@cmake -S . -B $(CLANG_DIR) $(GENERATOR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=None "-DCMAKE_C_FLAGS=-O1 -g" "-DCMAKE_CXX_FLAGS=-O1 -g" \
	  -DZANTOR_WERROR=ON -DZANTOR_FUZZ=ON -DZANTOR_BENCH=ON >/dev/null
	@cmake --build $(CLANG_DIR) -j $(JOBS)

fuzz: clang-check
	@BUILD_DIR=$(CLANG_DIR) ./scripts/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(CLANG_DIR)
