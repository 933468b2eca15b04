#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (the fuzz targets included, which replay their seed corpora) and with the
# engine's portable SIMD fallback instead of SSE2/AVX2; the engine's tests
# again with the SSE2 and AVX2 kernels that ship; then the thread-pattern
# test built with ThreadSanitizer. Each build has a directory of its own next
# to the main one; they run one after the other.
set -euo pipefail
source "$(dirname "$0")/sanitizers.sh"

"$repo/scripts/install-deps.sh"

# Every test binary that links the plug-in's code. The bundles and the host
# tests that load them stay out: JUCE links the bundles with --no-undefined,
# and an instrumented bundle needs the runtime of the host that loads it. So
# do the package tests, which check the packages of the plain build.
asan_targets=(kelvo_engine_tests kelvo_plugin_tests kelvo_render_tests kelvo_thread_tests
              kelvo_editor_tests kelvo-snapshot kelvo-bench kelvo_fuzz_state kelvo_fuzz_audio kelvo_fuzz_input)
configure_clang "$asan_dir" -DKELVO_SANITIZERS=address,undefined -DKELVO_BUILD_FUZZERS=ON -DKELVO_PORTABLE_SIMD=ON
cmake --build "$asan_dir" -j "$jobs" --target "${asan_targets[@]}"
(cd "$asan_dir" && ctest --output-on-failure -j "$jobs" -LE package \
    -E "_NOT_BUILT|lv2info|lv2_validate|ardour|installed_bundles|editor_in_a_real_window|standalone_on_jack")

# The shipped kernels under the same sanitizers: the engine's tests run each
# of them against the scalar path.
configure_clang "$asan_simd_dir" -DKELVO_SANITIZERS=address,undefined
cmake --build "$asan_simd_dir" -j "$jobs" --target kelvo_engine_tests
(cd "$asan_simd_dir" && ctest --output-on-failure -j "$jobs" -L engine)

# Only the thread-pattern test is built with ThreadSanitizer.
configure_clang "$tsan_dir" -DKELVO_SANITIZERS=thread
cmake --build "$tsan_dir" -j "$jobs" --target kelvo_thread_tests
(cd "$tsan_dir" && ctest --output-on-failure -L threads)
