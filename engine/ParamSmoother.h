// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SmoothingPower.h"

// One parameter smoothed once per block by a one-pole filter: every sample of
// a block sees the same value, and a change arrives as block-wide steps.
struct ParamSmoother
{
    float current = 0.0f;     // the value this block uses
    float target = 0.0f;      // the parameter's latest value
    float coefficient = 0.0f; // one-pole coefficient per sample

    // Starts at the given value with no ramp.
    void prepare (float newCoefficient, float value) noexcept
    {
        coefficient = newCoefficient;
        current = value;
        target = value;
    }

    // Moves towards target as far as numSamples per-sample steps would;
    // power works out coefficient ^ numSamples and may be shared by the
    // smoothers of one time constant.
    void advance (int numSamples, SmoothingPower& power) noexcept
    {
        if (numSamples > 0)
            advanceBy (power (coefficient, numSamples));
    }

    // The same step, given coefficient ^ numSamples for a block of one or
    // more samples.
    void advanceBy (float p) noexcept { current = p * current + (1.0f - p) * target; }
};
