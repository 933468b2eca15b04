# SPDX-License-Identifier: GPL-3.0-or-later
# The one place that finds JUCE and the system libraries it is built against,
# the other system libraries the tests use, and the compile settings every
# JUCE-based target of the project shares.

# JUCE's package version file accepts only an exact version, so the major
# version is checked here instead of in find_package.
find_package(JUCE CONFIG REQUIRED)
if(JUCE_VERSION VERSION_LESS 7)
    message(FATAL_ERROR "Kelvo Engine needs JUCE 7 or later, found ${JUCE_VERSION}")
endif()

# Debian's JUCE leaves out the bundled codecs and image libraries: anything that
# compiles juce_audio_formats or juce_graphics links the system ones instead.
if(UNIX AND NOT APPLE)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(KELVO_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
        flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
    # JACK's headers, for the Standalone app's JACK support and its test.
    pkg_check_modules(KELVO_JACK REQUIRED IMPORTED_TARGET jack)
    if(KELVO_PORTABLE_LINUX)
        include(${CMAKE_CURRENT_LIST_DIR}/KelvoPortableLinux.cmake)
    endif()
elseif(WIN32 AND MINGW)
    # The cross-build: Debian's mingw zlib, libpng and libjpeg-turbo built
    # statically by scripts/build-windows.sh, no audio codecs (the plug-in
    # reads no audio files), and a static runtime, so the bundle imports only
    # system DLLs.
    find_package(ZLIB REQUIRED)
    find_library(KELVO_PNG_LIBRARY NAMES png16 png REQUIRED)
    find_library(KELVO_JPEG_LIBRARY NAMES jpeg REQUIRED)
    find_path(KELVO_IMAGE_INCLUDE_DIR png.h REQUIRED)
    add_library(kelvo_windows_system INTERFACE)
    target_include_directories(kelvo_windows_system INTERFACE ${KELVO_IMAGE_INCLUDE_DIR})
    target_compile_definitions(kelvo_windows_system INTERFACE JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
    # GCC cannot align the stack to 32 bytes on 64-bit Windows (its bug 54412),
    # so an AVX spill with an aligned move could fault: the assembler turns
    # every aligned vector move into an unaligned one, which costs nothing on
    # CPUs with AVX.
    target_compile_options(kelvo_windows_system INTERFACE -Wa,-muse-unaligned-vector-move)
    target_link_libraries(kelvo_windows_system INTERFACE
        ${KELVO_PNG_LIBRARY} ${KELVO_JPEG_LIBRARY} ZLIB::ZLIB
        kernel32 user32 gdi32 ole32 oleaut32 uuid comdlg32 advapi32 winspool shell32 dxgi
        -static -static-libgcc -static-libstdc++)
endif()

# expat, a strict XML parser of its own: the state fuzzer judges with it which
# blobs are well-formed XML. The plug-in itself does not use it, so a build
# without the fuzzers (the Windows one) does without.
find_package(EXPAT)

# Settings for every target that compiles JUCE modules.
add_library(kelvo_juce_settings INTERFACE)
target_compile_definitions(kelvo_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
target_link_libraries(kelvo_juce_settings INTERFACE
    juce::juce_recommended_config_flags)
# GCC 12 misreads JUCE 7's ListenerList iterator bookkeeping as a dangling
# pointer; the warning fires inside the framework only.
target_compile_options(kelvo_juce_settings INTERFACE
    $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
if(TARGET kelvo_portable_linux)
    target_link_libraries(kelvo_juce_settings INTERFACE kelvo_portable_linux)
elseif(TARGET PkgConfig::KELVO_SYSTEM_CODECS)
    target_link_libraries(kelvo_juce_settings INTERFACE PkgConfig::KELVO_SYSTEM_CODECS)
elseif(TARGET kelvo_windows_system)
    target_link_libraries(kelvo_juce_settings INTERFACE kelvo_windows_system)
endif()

# Warnings for the project's own sources. JUCE's recommended warnings are added
# as a compile option on each of our targets; the module sources JUCE compiles
# into the same targets are built from system headers, which keeps framework
# noise out of our build log.
add_library(kelvo_warnings INTERFACE)
target_link_libraries(kelvo_warnings INTERFACE juce::juce_recommended_warning_flags)
