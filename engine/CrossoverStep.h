// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One sample of a fourth-order Linkwitz-Riley lowpass: two cascaded
// second-order TPT sections in exactly the order of operations of
// juce::dsp::LinkwitzRileyFilter. JUCE-free and with internal linkage, so that
// each instruction set's stage kernel inlines a copy of its own.

// State values per channel: two per section.
inline constexpr int crossoverStateSize = 4;

struct CrossoverCoefficients
{
    float g = 0.0f;       // tan (pi fc / fs)
    float h = 0.0f;       // 1 / (1 + sqrt (2) g + g^2)
    float R2plusG = 0.0f; // sqrt (2) + g
};

// T is float with CrossoverCoefficients, or a vector type that runs one
// channel per lane with the same IEEE operations and coefficients of that
// type. s: the four state values.
template <typename T, typename Coefficients>
static inline T crossoverStep (const Coefficients& c, T* s, T x) noexcept
{
    const T yH = (x - c.R2plusG * s[0] - s[1]) * c.h;
    const T yB = c.g * yH + s[0];
    s[0] = c.g * yH + yB;
    const T yL = c.g * yB + s[1];
    s[1] = c.g * yB + yL;

    const T yH2 = (yL - c.R2plusG * s[2] - s[3]) * c.h;
    const T yB2 = c.g * yH2 + s[2];
    s[2] = c.g * yH2 + yB2;
    const T yL2 = c.g * yB2 + s[3];
    s[3] = c.g * yB2 + yL2;
    return yL2;
}
