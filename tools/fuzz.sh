#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 60) from its seed corpus in fuzz/corpus/<target>.
# A crash, a leak, a sanitizer report or a hang fails the run; the input that
# did it is left in build-fuzz/findings/.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz

# Reports name functions and lines only through llvm-symbolizer (Debian's
# llvm-14 has it under its own name and in its own folder).
for symbolizer in "$(command -v llvm-symbolizer || true)" \
    "$(command -v llvm-symbolizer-14 || true)" /usr/lib/llvm-14/bin/llvm-symbolizer; do
    if [ -n "$symbolizer" ] && [ -x "$symbolizer" ]; then
        export ASAN_SYMBOLIZER_PATH=$symbolizer UBSAN_SYMBOLIZER_PATH=$symbolizer
        break
    fi
done
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
    echo "fuzz: llvm-symbolizer not found (Debian package llvm-14); reports will lack symbols" >&2
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSORVANE_FUZZ=ON -DSORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzzers

mkdir -p "$build/findings"
status=0
for fuzzer in "$build"/fuzz/*_fuzz; do
    name=$(basename "$fuzzer")
    work="$build/corpus/$name"
    mkdir -p "$work"
    if [ -d "fuzz/corpus/$name" ]; then
        cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
    fi
    echo "fuzz: $name for ${seconds}s"
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$name-" "$work" \
        >"$build/$name.log" 2>&1; then
        echo "fuzz: $name FAILED; see $build/$name.log and $build/findings/" >&2
        tail -n 40 "$build/$name.log" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units' "$build/$name.log" || true
    fi
done
exit $status
