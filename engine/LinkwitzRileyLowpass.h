// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CrossoverStep.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// Fourth-order Linkwitz-Riley lowpass for up to two channels with exactly the
// arithmetic of juce::dsp::LinkwitzRileyFilter in lowpass mode, but with its
// coefficients and state open to the engine's stage kernels, which run it in
// the same pass as the detector.
class LinkwitzRileyLowpass
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int stateSize = crossoverStateSize;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = spec.sampleRate;
        update();
        reset();
    }

    void setCutoffFrequency (float newCutoffHz) noexcept
    {
        cutoffFrequency = newCutoffHz;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoffFrequency; }

    void reset() noexcept
    {
        for (auto& channel : state)
            for (auto& s : channel)
                s = 0.0f;
    }

    float processSample (int channel, float x) noexcept { return crossoverStep (coefficients, state[channel], x); }

    const CrossoverCoefficients& getCoefficients() const noexcept { return coefficients; }
    float* getState (int channel) noexcept { return state[channel]; }

    // Whether every state value is a finite number.
    bool isFinite() const noexcept
    {
        for (const auto& channel : state)
            for (const auto s : channel)
                if (! std::isfinite (s))
                    return false;
        return true;
    }

private:
    void update() noexcept
    {
        // The expressions, types and rounding of JUCE's own update().
        const auto g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        const auto R2 = static_cast<float> (std::sqrt (2.0));
        coefficients.g = g;
        coefficients.h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
        coefficients.R2plusG = R2 + g;
    }

    double sampleRate = 44100.0;
    float cutoffFrequency = 2000.0f;
    CrossoverCoefficients coefficients;
    float state[maxChannels][stateSize] {};
};
