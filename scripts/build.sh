#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $BUILD_DIR). The
# tree builds without warnings, and CI keeps it so: every warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}"
