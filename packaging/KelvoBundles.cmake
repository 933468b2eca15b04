# SPDX-License-Identifier: GPL-3.0-or-later
# What the built bundles carry besides the plug-in: the licence and the
# third-party notices in every bundle, for LV2 the corrections to the
# description JUCE's wrapper writes, and the factory presets. Included from the top-level list: a
# post-build step belongs to the directory that made its target.

set(KELVO_NOTICES
    ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/THIRD_PARTY.md)

# The licence the built plug-in is distributed under: JUCE's GPL modules make
# it the GPL version 3.
set(KELVO_LICENSE_IRI "http://spdx.org/licenses/GPL-3.0-only")

# A bundle is rebuilt when a notice changes, so its copy never goes stale.
function(kelvo_bundle_notices target destination)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KELVO_NOTICES})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${destination}"
        COMMAND ${CMAKE_COMMAND} -E copy ${KELVO_NOTICES} "${destination}"
        VERBATIM)
endfunction()

if(TARGET KelvoEngine_VST3)
    # Contents/<architecture>/ holds the binary; Resources/ sits beside it.
    kelvo_bundle_notices(KelvoEngine_VST3 "$<TARGET_FILE_DIR:KelvoEngine_VST3>/../Resources")
endif()

if(TARGET KelvoEngine_LV2)
    add_library(kelvo_lv2_description STATIC ${CMAKE_CURRENT_LIST_DIR}/Lv2Description.cpp)
    target_compile_features(kelvo_lv2_description PUBLIC cxx_std_17)
    target_include_directories(kelvo_lv2_description PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(kelvo_lv2_description PRIVATE kelvo_warnings)

    add_executable(correct-lv2-description ${CMAKE_CURRENT_LIST_DIR}/CorrectLv2Description.cpp)
    target_link_libraries(correct-lv2-description PRIVATE kelvo_lv2_description kelvo_warnings)

    # JUCE writes the TTL files in a post-build step of its own, added when the
    # target was made; this one runs after it. Relinking the bundle when the
    # tool changes runs both again.
    set_property(TARGET KelvoEngine_LV2 APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:correct-lv2-description>)
    add_dependencies(KelvoEngine_LV2 correct-lv2-description)
    add_custom_command(TARGET KelvoEngine_LV2 POST_BUILD
        COMMAND correct-lv2-description "$<TARGET_FILE_DIR:KelvoEngine_LV2>" "${KELVO_LICENSE_IRI}"
        VERBATIM)
    kelvo_bundle_notices(KelvoEngine_LV2 "$<TARGET_FILE_DIR:KelvoEngine_LV2>")
endif()

if(NOT CMAKE_CROSSCOMPILING)
    # The factory presets, made from their table by kelvo-presets: as .vstpreset
    # files that scripts/install-plugins.sh copies to where VST3 hosts look, and
    # into the LV2 bundle, again each time the framework has rewritten the
    # bundle's description. The tool runs with a HOME of its own, so a build
    # leaves the user's alone. A cross-build cannot run the tool: its bundles
    # come without presets.
    set(KELVO_PRESET_HOME "${PROJECT_BINARY_DIR}/presets/home")
    set(KELVO_VST3_PRESETS "${PROJECT_BINARY_DIR}/presets/VST3")
    set(kelvo_preset_outputs "${KELVO_VST3_PRESETS}/.generated")
    add_custom_command(OUTPUT "${KELVO_VST3_PRESETS}/.generated"
        COMMAND ${CMAKE_COMMAND} -E env HOME=${KELVO_PRESET_HOME}
                $<TARGET_FILE:kelvo-presets> --vst3 ${KELVO_VST3_PRESETS}
        COMMAND ${CMAKE_COMMAND} -E touch "${KELVO_VST3_PRESETS}/.generated"
        DEPENDS kelvo-presets
        VERBATIM)
    if(TARGET KelvoEngine_LV2)
        list(APPEND kelvo_preset_outputs "${PROJECT_BINARY_DIR}/presets/lv2.generated")
        add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/presets/lv2.generated"
            COMMAND ${CMAKE_COMMAND} -E env HOME=${KELVO_PRESET_HOME}
                    $<TARGET_FILE:kelvo-presets> --lv2 $<TARGET_FILE_DIR:KelvoEngine_LV2>
            COMMAND ${CMAKE_COMMAND} -E touch "${PROJECT_BINARY_DIR}/presets/lv2.generated"
            DEPENDS kelvo-presets KelvoEngine_LV2
            VERBATIM)
    endif()
    add_custom_target(kelvo_presets ALL DEPENDS ${kelvo_preset_outputs})
endif()
