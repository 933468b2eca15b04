// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One detector band: a constant-peak band-pass biquad in transposed direct
// form II, coefficients normalised so that a0 = 1.
struct BandFilter
{
    double sampleRate = 44100.0;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    // Band-pass at centreFrequency with Q = 3 and 0 dB at the peak; clears the state.
    void prepare (double newSampleRate, float centreFrequency) noexcept;

    void reset() noexcept
    {
        z1 = 0.0f;
        z2 = 0.0f;
    }

    float processSample (float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
