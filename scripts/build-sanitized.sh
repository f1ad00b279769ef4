#!/usr/bin/env bash
# Builds the core, its C++ tests and the fuzz targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/. Needs the page built (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/configure.sh
# -O1 with line tables: sanitizer reports keep file and line, the build takes far less time
# than full debug information at -O2.
flags="-O1 -g1 -DNDEBUG"
# The C++ tests run in eight shards, two at a time, instead of a program per test: each start
# under the sanitizers maps their shadow memory, which cost the tests a third of their time.
CC=clang CXX=clang++ configure build-asan -DCALCORA_DESKTOP=OFF -DCALCORA_SANITIZE=ON -DCALCORA_FUZZ=ON \
  -DCALCORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALCORA_TEST_CODE_FLAGS=-O0 -DCALCORA_TEST_SHARDS=8 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags"
cmake --build build-asan
