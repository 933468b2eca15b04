// SPDX-License-Identifier: GPL-3.0-or-later
#include "FactoryPresetLibrary.h"

#include "ParameterAssignment.h"

const FactoryPresets::Preset* FactoryPresetLibrary::find (const juce::String& name)
{
    for (const auto& preset : FactoryPresets::all)
        if (name.trim().equalsIgnoreCase (preset.name))
            return &preset;

    return nullptr;
}

juce::StringArray FactoryPresetLibrary::names()
{
    juce::StringArray result;
    for (const auto& preset : FactoryPresets::all)
        result.add (preset.name);
    return result;
}

void FactoryPresetLibrary::apply (const FactoryPresets::Preset& preset, KelvoEngineProcessor& processor)
{
    // Each value goes through ParameterAssignment, so it is taken in plain units, converted to 0
    // to 1 and set with the host notified.
    for (const auto& [id, value] : preset.settings())
        ParameterAssignment { id, value }.applyTo (processor.parameters);

    processor.setGainMatch (preset.gainMatch);
}

juce::MemoryBlock FactoryPresetLibrary::state (const FactoryPresets::Preset& preset)
{
    // A new processor on each call, so no earlier preset's values carry into the blob.
    KelvoEngineProcessor processor;
    apply (preset, processor);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}
