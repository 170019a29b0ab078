# The two commands of the README: `make run` and `make test`. Both install what is missing first.
# `make clang-check` builds everything with clang, warnings as errors; `make fuzz` then runs each
# libFuzzer target for FUZZ_SECONDS (default 60). `make package` makes the .deb packages (the web
# build's among them) and the .tar.gz here; `make install` installs the build under PREFIX (and
# DESTDIR) and `make uninstall` takes that install away again. `make web` builds the browser
# version as served into WEB_DIR/site (docs/web.md); `make test` builds it too and plays it in
# Chromium.
BUILD_DIR   ?= build
TEST_DIR    ?= build-test
BENCH_DIR   ?= build-bench
CLANG_DIR   ?= build-clang
PACKAGE_DIR ?= build-package
WEB_DIR     ?= build-web
PREFIX      ?= /usr/local
BENCH_REPETITIONS ?= 5
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps deps-run build run test web web-bench bench clang-check fuzz package install uninstall clean

# What builds and runs the game (scripts/deps/run.txt); `deps` adds what the tests, the checks and
# the packages need (scripts/deps/test.txt).
deps-run:
	@./scripts/install-deps.sh run

deps:
	@./scripts/install-deps.sh test

build: deps-run
	@cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTOR_TESTS=OFF -DZANTOR_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/zantor $(ARGS)

# The test build's own icon maker draws the web build's icons, so nothing is built twice.
test: deps
	@cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZANTOR_SANITIZE=ON -DZANTOR_BENCH=OFF \
	  -DZANTOR_PACKAGE_TESTS=ON -DZANTOR_WEB_SITE_DIR=$(abspath $(WEB_SITE)) >/dev/null
	@$(MAKE) --no-print-directory web ICONS_DIR=$(TEST_DIR)
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# The libraries built for the browser from Debian's sources (once, kept in WEB_DIR), then the game
# with Debian's emscripten. Its JavaScript optimiser finds Debian's acorn only through NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
# The web app's icons are drawn by the desktop's icon maker, built in ICONS_DIR (configured as
# `make build` does when it is not yet). The build as served lands in WEB_SITE.
ICONS_DIR ?= $(BUILD_DIR)
WEB_SITE  := $(WEB_DIR)/site
web: deps
	@./web/build-libs.sh $(WEB_DIR)
	@[ -f $(ICONS_DIR)/CMakeCache.txt ] || cmake -S . -B $(ICONS_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZANTOR_TESTS=OFF -DZANTOR_BENCH=OFF >/dev/null
	@cmake --build $(ICONS_DIR) -j $(JOBS) --target zantor-icons
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR)/game $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZANTOR_TESTS=OFF \
	  -DZANTOR_BENCH=OFF -DZANTOR_WEB_PREFIX=$(abspath $(WEB_DIR))/prefix -DZANTOR_WEB_SITE=$(abspath $(WEB_SITE)) \
	  -DZANTOR_ICONS_TOOL=$(abspath $(ICONS_DIR))/zantor-icons >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_DIR)/game -j $(JOBS)

# Release build of the benchmarks; each runs BENCH_REPETITIONS times, then a table of the
# targets of docs/performance.md against the medians, each a share of an anchor measured in the
# same run. Missed targets are shown in the table; the exit status says only whether all ran.
bench: deps
	@cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZANTOR_TESTS=OFF -DZANTOR_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@mkdir -p $(BENCH_DIR)/results
	@for b in $(BENCH_DIR)/bench_*; do echo "== $$b"; \
	  $$b --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_report_aggregates_only=true \
	      --benchmark_out=$(BENCH_DIR)/results/$$(basename $$b).json --benchmark_out_format=json || exit 1; done
	@$(BENCH_DIR)/zantor-bench-table $(BENCH_DIR)/results/*.json

# The browser benchmark: the web build and the desktop's Release bench of the same frames.
# The score server serves the build, as a phone meets it.
web-bench: deps
	@cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZANTOR_TESTS=OFF -DZANTOR_BENCH=ON >/dev/null
	@$(MAKE) --no-print-directory web ICONS_DIR=$(BENCH_DIR)
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target zantor zantor-score-server bench_GameSceneBench
	@ZANTOR_WEB_SITE=$(abspath $(WEB_SITE)) ZANTOR_SOURCE_DIR=$(CURDIR) ZANTOR_BINARY=$(abspath $(BENCH_DIR))/zantor \
	  ZANTOR_SCORE_SERVER=$(abspath $(BENCH_DIR))/zantor-score-server \
	  ZANTOR_NATIVE_BENCH=$(abspath $(BENCH_DIR))/bench_GameSceneBench node web/bench/browser-bench.mjs

# One clang build serves both: the whole tree (game, tools, tests, benchmarks) with -Wall -Wextra
# -Werror, and the fuzz targets, all with AddressSanitizer, UBSan and libFuzzer's coverage.
clang-check: deps
	@cmake -S . -B $(CLANG_DIR) $(GENERATOR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=None "-DCMAKE_C_FLAGS=-O1 -g" "-DCMAKE_CXX_FLAGS=-O1 -g" \
	  -DZANTOR_WERROR=ON -DZANTOR_FUZZ=ON -DZANTOR_BENCH=ON >/dev/null
	@cmake --build $(CLANG_DIR) -j $(JOBS)

fuzz: clang-check
	@BUILD_DIR=$(CLANG_DIR) ./scripts/fuzz.sh

# The web build goes in too, as zantor-web.
package: deps
	@cmake -S . -B $(PACKAGE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DZANTOR_TESTS=OFF -DZANTOR_BENCH=OFF -DZANTOR_WEB_SITE_DIR=$(abspath $(WEB_SITE)) >/dev/null
	@$(MAKE) --no-print-directory web ICONS_DIR=$(PACKAGE_DIR)
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@cd $(PACKAGE_DIR) && cpack -D CPACK_OUTPUT_FILE_PREFIX="$(CURDIR)"

install: build
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	@cmake --install $(BUILD_DIR)

# Only what the last install wrote, then the game's own folders once they are empty. The list
# names the files without DESTDIR: give the same DESTDIR as to the install.
uninstall:
	@if [ -f $(BUILD_DIR)/install_manifest.txt ]; then \
		sed 's|^|$(DESTDIR)|' $(BUILD_DIR)/install_manifest.txt | xargs -d '\n' -r rm -f --; \
		for d in "$(DESTDIR)$(PREFIX)/share/zantor" "$(DESTDIR)$(PREFIX)/share/doc/zantor" \
			"$(DESTDIR)$(PREFIX)/share/doc/zantor-score-server"; do \
			[ -d "$$d" ] && find "$$d" -depth -type d -empty -delete; \
		done; \
		rm -f $(BUILD_DIR)/install_manifest.txt; \
	else echo "uninstall: nothing installed from $(BUILD_DIR)"; fi

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(BENCH_DIR) $(CLANG_DIR) $(PACKAGE_DIR) $(WEB_DIR)
