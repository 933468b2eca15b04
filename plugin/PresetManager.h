// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Owns the user's preset folder: makes sure it exists when a plug-in instance
// starts. Nothing reads or writes preset files yet.
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& parametersToUse);

private:
    [[maybe_unused]] juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
