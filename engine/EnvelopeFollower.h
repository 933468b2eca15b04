// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OnePole.h"

// Peak envelope with separate attack and release one-pole coefficients.
struct EnvelopeFollower
{
    double sampleRate = 44100.0;
    float attack = 0.0f;
    float release = 0.0f;
    float state = 0.0f;

    // Coefficients from time constants in seconds; clears the envelope.
    void prepare (double newSampleRate, float attackSeconds, float releaseSeconds) noexcept
    {
        sampleRate = newSampleRate;
        attack = onePoleCoefficient (sampleRate, attackSeconds);
        release = onePoleCoefficient (sampleRate, releaseSeconds);
        state = 0.0f;
    }

    float process (float magnitude) noexcept
    {
        const float coef = magnitude > state ? attack : release;
        state = coef * state + (1.0f - coef) * magnitude;
        return state;
    }
};
