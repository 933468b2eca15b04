// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// A parameter's plain value as the audio path reads it. The framework hands a
// host's normalised value to the parameter unchecked, NaN included, and no
// range clamps NaN; read here, a value that is not finite is replaced by the
// last finite one (the default before any), so one bad value from a host
// lasts only until the next good one.
class FiniteParameter
{
public:
    FiniteParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
        : raw (tree.getRawParameterValue (id))
    {
        const auto& parameter = *tree.getParameter (id);
        lastFinite = parameter.convertFrom0to1 (parameter.getDefaultValue());
    }

    float load() noexcept
    {
        const float value = raw->load();

        if (std::isfinite (value))
            lastFinite = value;

        return lastFinite;
    }

private:
    const std::atomic<float>* raw;
    float lastFinite;
};
