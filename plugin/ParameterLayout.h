// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The eleven host-visible parameters. Everything else in the plug-in names a
// parameter through these identifiers only.
namespace ParameterLayout
{
namespace IDs
{
    inline const juce::String inputGain { "inputGain" };
    inline const juce::String outputGain { "outputGain" };
    inline const juce::String mix { "mix" };
    inline const juce::String oversampling { "oversampling" };
    inline const juce::String impact { "impact" };
    inline const juce::String tone { "tone" };
    inline const juce::String focus { "focus" };
    inline const juce::String range { "range" };
    inline const juce::String impactFreq { "impactFreq" };
    inline const juce::String toneFreq { "toneFreq" };
    inline const juce::String audition { "audition" };
} // namespace IDs

// Builds the parameters in host index order; called once per processor.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace ParameterLayout
