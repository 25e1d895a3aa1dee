#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit, GUI and
# end-to-end tests (each GUI test brings up its own Xvfb); then the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer with leak
# detection, then the GUI and end-to-end tests under the same sanitizers in a
# build with the GUI, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

echo "== build and all tests"
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

echo "== sanitizers, without a display"
BUILD_DIR=build-asan scripts/build.sh -DSCOUTMERE_SANITIZE=ON -DSCOUTMERE_GUI=OFF -DSCOUTMERE_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$jobs" -L sanitize --timeout 600

echo "== sanitizers, the GUI"
# Leak detection is off here: GTK, GLib, fontconfig and WebKit keep type
# data, caches and their threads' state for the whole process and free them
# only at exit, if at all, so LeakSanitizer would report the toolkit's own
# allocations rather than ours. Our own code's leaks are caught by the run
# without a display above. The setting reaches the program that the
# end-to-end tests start through the environment. WebKit's helper processes
# are not built by us and run without the sanitizers.
BUILD_DIR=build-asan-gui scripts/build.sh -DSCOUTMERE_SANITIZE=ON -DSCOUTMERE_GUI=ON -DSCOUTMERE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan-gui --output-on-failure -j "$jobs" -L 'gui|e2e' --timeout 900

echo "== fuzzing"
CC=clang CXX=clang++ BUILD_DIR=build-fuzz scripts/build.sh -DSCOUTMERE_FUZZ=ON -DSCOUTMERE_GUI=OFF -DSCOUTMERE_BENCH=OFF
ctest --test-dir build-fuzz --output-on-failure -L fuzz --timeout 600
