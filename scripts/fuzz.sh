#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $TARVISK_FUZZ_DIR) and runs
# each for a bounded time: $TARVISK_FUZZ_SECONDS (default 15) per target,
# starting from the seed corpus in fuzz/corpus/. Fails on a crash, a broken
# promise, a sanitizer report, a leak, or one input that takes more than a
# second; the input that did it is kept in build-fuzz/findings/.
#
#   scripts/fuzz.sh [TARGET...]     # all targets when none is named
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVISK_FUZZ_DIR:-$here/build-fuzz}
seconds=${TARVISK_FUZZ_SECONDS:-15}

# Debian's clang with its fuzzer runtime, and the symbolizer for readable
# reports.
"$here/scripts/setup.sh" clang libclang-rt-14-dev llvm
# Built the fast way: one translation unit per few sources of a library, -O1
# and line tables only (what libFuzzer's users commonly build with).
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DPython3_EXECUTABLE=/usr/bin/python3 -DTARVISK_FUZZ=ON -DTARVISK_BUILD_TESTS=OFF -DTARVISK_BUILD_BENCH=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build "$build" --target tarvisk_fuzz_targets

targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_preset fuzz_desktopentry fuzz_interpreterline fuzz_drop fuzz_presetname fuzz_runrecord)
fi

# Libraries keep some memory until exit: .ci/lsan.supp names it, as for the
# sanitizer build of the tests.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$here/.ci/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

mkdir -p "$build/findings"
summary=()
failed=0
for target in "${targets[@]}"; do
  # New inputs go to the build's corpus; the seeds in the tree stay as they are.
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$build/findings/$target-")
  [[ -f "$here/fuzz/dict/$target.dict" ]] && options+=(-dict="$here/fuzz/dict/$target.dict")
  echo "fuzz: $target for ${seconds}s"
  log="$build/findings/$target.log"
  status=0
  "$build/fuzz/$target" "${options[@]}" "$corpus" "$here/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((status != 0)); then
    failed=1
    summary+=("$target: FAILED (status $status) after ${runs:-?} runs; see $log")
    tail -n 60 "$log"
  else
    summary+=("$target: ${runs:-?} runs, nothing found")
  fi
done
printf 'fuzz: %s\n' "${summary[@]}"
exit $failed
