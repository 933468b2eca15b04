// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// "ID=VALUE" from a command line, checked against a processor's parameters.
// VALUE is in the parameter's plain units (dB, %, Hz; the unit may follow the
// number) or, for a choice, one of its names ("Delta", "4x") or its index.
struct ParameterAssignment
{
    juce::String id;
    float plainValue = 0.0f;

    // Parses and validates; on failure returns nothing and fills `error` with
    // a one-line message (an unknown ID lists the valid ones).
    static std::optional<ParameterAssignment> parse (const juce::String& text,
                                                     juce::AudioProcessorValueTreeState& parameters,
                                                     juce::String& error);

    // Sets the parameter as a host would: snapped to its step.
    void applyTo (juce::AudioProcessorValueTreeState& parameters) const;

    // Parses every text and, only when all are valid, applies them in order.
    // Returns the first one-line error, or an empty string.
    static juce::String applyAll (const juce::StringArray& texts, juce::AudioProcessorValueTreeState& parameters);
};
