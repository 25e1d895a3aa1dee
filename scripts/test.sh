#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit, GUI and
# end-to-end tests (each GUI test brings up its own Xvfb), then the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz
# targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

echo "== build and all tests"
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

echo "== sanitizers"
BUILD_DIR=build-asan scripts/build.sh -DSCOUTMERE_SANITIZE=ON -DSCOUTMERE_GUI=OFF -DSCOUTMERE_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$jobs" -L sanitize --timeout 600

echo "== fuzzing"
CC=clang CXX=clang++ BUILD_DIR=build-fuzz scripts/build.sh -DSCOUTMERE_FUZZ=ON -DSCOUTMERE_GUI=OFF -DSCOUTMERE_BENCH=OFF
ctest --test-dir build-fuzz --output-on-failure -L fuzz --timeout 600
