# SPDX-License-Identifier: GPL-3.0-or-later
# Instrumented builds, for clang: a sanitizer list applied to every target the
# project compiles (JUCE's module sources included, so reports inside the
# framework carry their stacks), and coverage for the libFuzzer targets.
#
#   -DKELVO_SANITIZERS=address,undefined   the sanitizer suite and the fuzzers
#   -DKELVO_SANITIZERS=thread              the thread-pattern test
#   -DKELVO_BUILD_FUZZERS=ON               tests/fuzz, needs clang

set(KELVO_SANITIZERS "" CACHE STRING "Comma-separated -fsanitize= list for every target")
option(KELVO_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

if(KELVO_SANITIZERS)
    add_compile_options(-fsanitize=${KELVO_SANITIZERS} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -gline-tables-only)
    add_link_options(-fsanitize=${KELVO_SANITIZERS})
    # Framework code UBSan leaves out, each entry with its reason. The copy is
    # named after its content: ccache does not read the list, so a changed
    # list has to change the command line.
    if(KELVO_SANITIZERS MATCHES "undefined")
        set(ignorelist ${PROJECT_SOURCE_DIR}/tests/sanitizers/ubsan.ignorelist)
        file(SHA1 ${ignorelist} ignorelistHash)
        set(ignorelistCopy ${PROJECT_BINARY_DIR}/ubsan-${ignorelistHash}.ignorelist)
        configure_file(${ignorelist} ${ignorelistCopy} COPYONLY)
        add_compile_options(-fsanitize-ignorelist=${ignorelistCopy})
    endif()
endif()

if(KELVO_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KELVO_BUILD_FUZZERS needs clang (libFuzzer)")
    endif()
    # Coverage feedback from everything the fuzz targets reach; the targets
    # themselves link the fuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
