// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetManager.h"

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parametersToUse)
    : parameters (parametersToUse)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("QuorvelAudio")
                            .getChildFile ("Kelvo Engine")
                            .getChildFile ("Presets");

    // A folder we cannot create (read-only home, no permission) must not stop
    // the plug-in from loading, so the result is deliberately ignored.
    if (! folder.exists())
        [[maybe_unused]] const auto result = folder.createDirectory();
}
