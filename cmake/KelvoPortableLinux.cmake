# SPDX-License-Identifier: GPL-3.0-or-later
# The packaged Linux build (-DKELVO_PORTABLE_LINUX=ON, used by
# scripts/package.sh): binaries that load on distributions other than the one
# they were built on. Hosts bring a libstdc++ of their own, possibly older
# than ours, and distributions differ in their libjpeg's soname; so the C++
# runtime, libgcc, libpng, libjpeg and zlib, and the audio codecs kelvo-render
# reads and writes, are linked from static archives. What stays dynamic is
# what every desktop distribution has under the same soname: glibc, FreeType
# and ALSA.
#
# Only the code a binary uses is taken from an archive: the plug-ins, which
# read no audio files, get no codec at all. The codecs and zlib are Debian's
# own archives (from the -dev packages); libpng and libjpeg are built
# position-independent by scripts/portable-deps.sh, as a plug-in needs them
# and Debian's are not. They are built from the same sources as the headers
# the build compiles against.

set(KELVO_PORTABLE_DEPS "$ENV{HOME}/.cache/kelvo-engine/portable-deps" CACHE PATH
    "libpng and libjpeg as position-independent static libraries (scripts/portable-deps.sh)")
foreach(name png16 jpeg)
    find_library(KELVO_PIC_${name} NAMES lib${name}.a PATHS ${KELVO_PORTABLE_DEPS}/lib NO_DEFAULT_PATH)
    set(KELVO_STATIC_${name} ${KELVO_PIC_${name}})
    if(NOT KELVO_STATIC_${name})
        message(FATAL_ERROR "KELVO_PORTABLE_LINUX needs lib${name}.a, built position-independent, in "
                            "${KELVO_PORTABLE_DEPS}/lib: scripts/package.sh builds it")
    endif()
endforeach()
foreach(name FLAC vorbisenc vorbisfile vorbis ogg z)
    find_library(KELVO_STATIC_${name} NAMES lib${name}.a REQUIRED)
endforeach()
# In link order: a library before those it uses.
set(kelvo_static_archives)
foreach(name FLAC vorbisenc vorbisfile vorbis ogg png16 jpeg z)
    list(APPEND kelvo_static_archives ${KELVO_STATIC_${name}})
endforeach()

# Debian's JUCE links libpng and libjpeg through a pkg-config target of its
# own and zlib by its bare name ("z", from juce_core), both of which the linker
# would take as the shared libraries: both are pointed at the archives.
set_target_properties(pkgconfig_JUCE_IMG_LINUX_DEPS PROPERTIES
    INTERFACE_LINK_LIBRARIES "${KELVO_STATIC_png16};${KELVO_STATIC_jpeg};${KELVO_STATIC_z}")
get_target_property(kelvo_juce_core_libraries juce_core INTERFACE_LINK_LIBRARIES)
list(TRANSFORM kelvo_juce_core_libraries REPLACE "^z$" "${KELVO_STATIC_z}")
set_target_properties(juce_core PROPERTIES INTERFACE_LINK_LIBRARIES "${kelvo_juce_core_libraries}")

add_library(kelvo_portable_linux INTERFACE)
target_include_directories(kelvo_portable_linux SYSTEM INTERFACE ${KELVO_SYSTEM_CODECS_INCLUDE_DIRS})
target_link_libraries(kelvo_portable_linux INTERFACE ${kelvo_static_archives} m)
# The archives' symbols stay private to each binary: a host's own libstdc++
# or libpng is never bound to ours, nor ours to its. Dropping unused sections
# also drops what the runtime's archive would otherwise ask of a newer glibc
# than the binaries need (arc4random, 2.36, behind std::random_device, which
# nothing here uses); the package check watches the version. Symbols are
# bound at load time, so the relocations can be made read-only then.
target_link_options(kelvo_portable_linux INTERFACE
    -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--gc-sections -Wl,-z,relro,-z,now)
