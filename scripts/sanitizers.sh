# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the sanitizer and fuzz scripts: where the instrumented builds live,
# how they are configured, and the runtime options of the sanitizers.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

asan_dir=${KELVO_ASAN_BUILD_DIR:-$build_dir-asan}
asan_simd_dir=${KELVO_ASAN_SIMD_BUILD_DIR:-$build_dir-asan-simd}
tsan_dir=${KELVO_TSAN_BUILD_DIR:-$build_dir-tsan}
suppressions=$repo/tests/sanitizers

configure_clang() {
    local dir=$1
    shift
    find_ccache
    # -O1 and line tables: quick to build, fast enough to run, readable stacks.
    CC=clang CXX=clang++ cmake -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler_launchers[@]}" \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" "$@"
}

# Any report fails the run; stacks are symbolised.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=suppressions=$suppressions/tsan.supp:second_deadlock_stack=1:print_suppressions=0
