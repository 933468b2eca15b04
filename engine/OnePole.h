// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// The per-sample coefficient of a one-pole smoother with time constant
// `seconds`: exp(-1 / (fs * T)), in single precision like the filters using it.
inline float onePoleCoefficient (double sampleRate, float seconds) noexcept
{
    return std::exp (-1.0f / (static_cast<float> (sampleRate) * seconds));
}
