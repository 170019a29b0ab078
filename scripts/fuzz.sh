#!/usr/bin/env bash
# Runs every libFuzzer target built in BUILD_DIR (default build-clang) for FUZZ_SECONDS each
# (default 60), one after another, from fuzz/seeds/TARGET and the shipped assets. New inputs
# gather in BUILD_DIR/fuzz-corpus/TARGET, so later runs go on from there. A crash (or a broken
# harness promise, or a timeout) leaves its input in BUILD_DIR/fuzz-crashes and ends with exit 1;
# once mended, the input goes to tests/fixtures/fuzz/TARGET/ as a regression case.
# FUZZ_TARGETS picks some targets ("ScoreServer LevelCheck"); the default is all of fuzz/*.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
# Inputs may grow to 256 KiB: far past the shipped files (the largest is some 44 KB), so a fuzzer
# can reach what only long or deeply nested inputs do (JSON nested a hundred thousand deep).
max_len=${FUZZ_MAX_LEN:-262144}
build=${BUILD_DIR:-build-clang}
targets=${FUZZ_TARGETS:-$(cd fuzz && ls *.cpp | sed 's/\.cpp$//')}

dictionary() {
  case "$1" in
    ScoreServer) echo fuzz/http.dict ;;
    InputScript) echo fuzz/script.dict ;;
    ScoreList) echo "" ;;
    *) echo fuzz/json.dict ;;
  esac
}

# The shipped files each target reads in the game, as starting points.
shipped() {
  case "$1" in
    SceneLoader) ls assets/scenes/*.json assets/templates/*.json ;;
    LevelCheck) ls assets/scenes/level*.json ;;
    InputScript) ls assets/solutions/*.txt 2>/dev/null || true ;;
    *) ;;
  esac
}

mkdir -p "$build/fuzz-crashes"
failed=()
for target in $targets; do
  program="$build/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "fuzz: $program is not built (run make clang-check)" >&2
    exit 2
  fi
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  for file in $(shipped "$target"); do cp -n "$file" "$corpus/" 2>/dev/null || true; done
  args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1
        -artifact_prefix="$build/fuzz-crashes/$target-")
  dict=$(dictionary "$target")
  [ -n "$dict" ] && args+=(-dict="$dict")
  echo "== fuzz $target for ${seconds}s"
  if ! "$program" "${args[@]}" "$corpus" "fuzz/seeds/$target" 2> "$build/fuzz-$target.log"; then
    tail -n 40 "$build/fuzz-$target.log" >&2
    failed+=("$target")
  else
    grep -E "^stat::number_of_executed_units|^Done" "$build/fuzz-$target.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: found faults in: ${failed[*]} (inputs in $build/fuzz-crashes)" >&2
  exit 1
fi
echo "fuzz: nothing found"
