// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace kelvo::test
{
// What the host tests load: the bundles and preset files this build made,
// unless the environment names others in variables of the same names, as the
// package tests do to load the packaged and the installed ones.
inline juce::String builtOrNamed (const char* variable, const char* built)
{
    const char* named = std::getenv (variable);
    return named != nullptr && *named != '\0' ? juce::String::fromUTF8 (named) : juce::String::fromUTF8 (built);
}

inline juce::String vst3Bundle() { return builtOrNamed ("KELVO_VST3_BUNDLE", KELVO_VST3_BUNDLE); }
inline juce::String lv2Bundle() { return builtOrNamed ("KELVO_LV2_BUNDLE", KELVO_LV2_BUNDLE); }
inline juce::String vst3Presets() { return builtOrNamed ("KELVO_VST3_PRESETS", KELVO_VST3_PRESETS); }
} // namespace kelvo::test
