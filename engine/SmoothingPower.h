// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// coefficient ^ numSamples, the per-block step of one-pole smoothers, worked
// out again only when the coefficient or the block size changes. Hosts
// repeat one block size, and on a short neutral block std::pow would
// otherwise cost more than all the audio work.
class SmoothingPower
{
public:
    float operator() (float coefficient, int numSamples) noexcept
    {
        if (coefficient != lastCoefficient || numSamples != lastNumSamples)
        {
            lastCoefficient = coefficient;
            lastNumSamples = numSamples;
            power = std::pow (coefficient, static_cast<float> (numSamples));
        }
        return power;
    }

private:
    float lastCoefficient = 0.0f;
    int lastNumSamples = 0;
    float power = 1.0f; // 0 ^ 0, as std::pow has it
};
