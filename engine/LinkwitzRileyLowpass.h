#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

// Fourth-order Linkwitz-Riley lowpass for up to two channels: two cascaded
// second-order TPT sections, with exactly the arithmetic of
// juce::dsp::LinkwitzRileyFilter in lowpass mode. Unlike JUCE's, its step is
// inline and a whole block runs with the state in registers.
class LinkwitzRileyLowpass
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int stateSize = 4;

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

    float processSample (int channel, float x) noexcept
    {
        return step (state[channel], x);
    }

    // A block of one channel in place. The state lives in locals meanwhile:
    // written through the member array it would make a round trip through
    // memory every sample, as the compiler cannot rule out that the audio
    // aliases it.
    void process (int channel, float* x, int numSamples) noexcept
    {
        float s[stateSize];
        std::copy (state[channel], state[channel] + stateSize, s);

        for (int i = 0; i < numSamples; ++i)
            x[i] = step (s, x[i]);

        std::copy (s, s + stateSize, state[channel]);
    }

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
    float step (float* s, float x) const noexcept
    {
        const float yH = (x - R2plusG * s[0] - s[1]) * h;
        const float yB = g * yH + s[0];
        s[0] = g * yH + yB;
        const float yL = g * yB + s[1];
        s[1] = g * yB + yL;

        const float yH2 = (yL - R2plusG * s[2] - s[3]) * h;
        const float yB2 = g * yH2 + s[2];
        s[2] = g * yH2 + yB2;
        const float yL2 = g * yB2 + s[3];
        s[3] = g * yB2 + yL2;
        return yL2;
    }

    void update() noexcept
    {
        // The same expressions, types and rounding as JUCE's own update().
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        const auto R2 = static_cast<float> (std::sqrt (2.0));
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
        R2plusG = R2 + g;
    }

    double sampleRate = 44100.0;
    float cutoffFrequency = 2000.0f;
    float g = 0.0f;       // tan (pi fc / fs)
    float h = 0.0f;       // 1 / (1 + R2 g + g^2)
    float R2plusG = 0.0f; // sqrt (2) + g
    float state[maxChannels][stateSize] {};
};
