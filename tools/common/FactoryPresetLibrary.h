// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FactoryPresets.h"
#include "KelvoEngineProcessor.h"

// The factory presets as the tools use them: looked up by name and applied
// to a processor as a host would set them.
struct FactoryPresetLibrary
{
    // The preset of that name, ignoring case; nullptr when there is none.
    static const FactoryPresets::Preset* find (const juce::String& name);

    // Every name, in table order.
    static juce::StringArray names();

    // Sets the eleven parameters, snapped to their steps, and the switch.
    static void apply (const FactoryPresets::Preset& preset, KelvoEngineProcessor& processor);

    // The blob a host would save from a processor with the preset applied.
    static juce::MemoryBlock state (const FactoryPresets::Preset& preset);
};
