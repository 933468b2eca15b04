#pragma once

// One sample of a fourth-order Linkwitz-Riley lowpass: two cascaded
// second-order TPT sections in exactly the order of operations of
// juce::dsp::LinkwitzRileyFilter. JUCE-free and with internal linkage, so that
// each instruction set's stage kernel inlines a copy of its own.

struct CrossoverCoefficients
{
    float g = 0.0f;       // tan (pi fc / fs)
    float h = 0.0f;       // 1 / (1 + sqrt (2) g + g^2)
    float R2plusG = 0.0f; // sqrt (2) + g
};

// T is float, or a vector type that runs one channel per lane with the same
// IEEE operations. s: the four state values.
template <typename T>
static inline T crossoverStep (T g, T h, T R2plusG, T* s, T x) noexcept
{
    const T yH = (x - R2plusG * s[0] - s[1]) * h;
    const T yB = g * yH + s[0];
    s[0] = g * yH + yB;
    const T yL = g * yB + s[1];
    s[1] = g * yB + yL;

    const T yH2 = (yL - R2plusG * s[2] - s[3]) * h;
    const T yB2 = g * yH2 + s[2];
    s[2] = g * yH2 + yB2;
    const T yL2 = g * yB2 + s[3];
    s[3] = g * yB2 + yL2;
    return yL2;
}

static inline float crossoverStep (const CrossoverCoefficients& c, float* s, float x) noexcept
{
    return crossoverStep (c.g, c.h, c.R2plusG, s, x);
}
