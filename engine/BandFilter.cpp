// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float bandQ = 3.0f;
constexpr float lowestCentre = 20.0f;   // below this the design runs at 20 Hz
constexpr double highestCentre = 0.49;  // fraction of the sample rate, kept below Nyquist
} // namespace

void BandFilter::prepare (double newSampleRate, float centreFrequency) noexcept
{
    sampleRate = newSampleRate;

    const auto fs = static_cast<float> (sampleRate);
    const float f = centreFrequency < lowestCentre
                        ? lowestCentre
                        : std::min (centreFrequency, static_cast<float> (highestCentre * sampleRate));
    const float w = twoPi * f / fs;
    const float alpha = std::sin (w) / (2.0f * bandQ);
    const float a0 = 1.0f + alpha;

    b0 = alpha / a0;
    b1 = 0.0f;
    b2 = -alpha / a0;
    a1 = -2.0f * std::cos (w) / a0;
    a2 = (1.0f - alpha) / a0;

    reset();
}
