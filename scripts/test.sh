#!/usr/bin/env bash
# Builds and runs the whole suite twice, a Release build (the one the benchmarks use) and
# AddressSanitizer + UBSan, then builds the tree with clang and runs each fuzz target briefly.
# Warnings are errors in every build made here.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
jobs=$(nproc)

bash "$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=Release -DYJ_WERROR=ON -DYJ_BENCH=ON
(cd "$top/build" && ctest --output-on-failure --parallel "$jobs" --timeout 300)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash "$top/scripts/build.sh" "$top/build-asan" -DYJ_WERROR=ON -DYJ_SANITIZE=ON
(cd "$top/build-asan" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

# The whole tree again with clang, running each fuzz target briefly.
bash "$top/scripts/build.sh" "$top/build-fuzz" -DYJ_WERROR=ON -DYJ_FUZZ=ON -DYJ_TESTS=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
(cd "$top/build-fuzz" && ctest --output-on-failure --parallel "$jobs" -R '\.ShortRun$')
