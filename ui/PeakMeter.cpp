// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeakMeter.h"

#include <algorithm>
#include <cmath>

void PeakMeter::add (float peak, double seconds) noexcept
{
    // A NaN says nothing about level; an infinite peak is a clip.
    const float p = std::isnan (peak) ? 0.0f : std::abs (peak);
    const float peakDb = p > 0.0f ? std::max (floorDb, 20.0f * std::log10 (std::min (p, 1.0f))) : floorDb;

    clipped = clipped || p >= 1.0f;

    const auto elapsed = static_cast<float> (std::max (0.0, seconds));
    level = std::max (peakDb, std::max (floorDb, level - fallDbPerSecond * elapsed));

    holdAge += seconds;
    if (peakDb >= hold || holdAge > holdSeconds)
    {
        // A new highest peak is held afresh; an old one drops to the bar.
        hold = std::max (peakDb, level);
        holdAge = 0.0;
    }
}
