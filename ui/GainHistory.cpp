// SPDX-License-Identifier: GPL-3.0-or-later
#include "GainHistory.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gains are clamped here before log10, so a zero or negative gain gives -120 dB rather than an
// infinite or NaN value.
constexpr float smallestGain = 1.0e-6f; // -120 dB: far below anything drawn

float decibels (float gain) noexcept
{
    return 20.0f * std::log10 (std::max (gain, smallestGain));
}
} // namespace

// At least one column, so the modulo by size never divides by zero. newest starts at the last
// slot, so the first audio fills that slot, which operator[] reads as the newest.
GainHistory::GainHistory (int numColumns, double historySeconds)
    : columns (static_cast<size_t> (std::max (1, numColumns))), seconds (historySeconds), newest (size() - 1)
{
}

const GainHistory::Column& GainHistory::operator[] (int i) const noexcept
{
    // A ring: the slot after newest is the oldest. With 4 columns and newest 1, i = 0 reads slot 2
    // and i = 3 reads slot 1.
    return columns[static_cast<size_t> ((newest + 1 + i) % size())];
}

void GainHistory::startColumn() noexcept
{
    newest = (newest + 1) % size();
    // Clears the reused slot so the old range does not carry over.
    columns[static_cast<size_t> (newest)] = {};
    newestSamples = 0.0;
}

void GainHistory::add (float lowestGain, float highestGain, int numSamples, double sampleRate)
{
    // A record without audio time, or without a finite range, draws nothing.
    if (numSamples <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (lowestGain) || ! std::isfinite (highestGain))
        return;

    // Fractional, so time does not drift: 48000 Hz over 3 s with 152 columns gives about 947.4
    // samples per column.
    const double columnSamples = sampleRate * seconds / size();
    const float lowest = decibels (lowestGain);
    const float highest = decibels (highestGain);

    // Beyond a whole history's worth, only the last part of a block shows.
    double remaining = std::min (static_cast<double> (numSamples), columnSamples * (size() + 1));

    while (remaining > 0.0)
    {
        if (newestSamples >= columnSamples)
            startColumn();

        auto& column = columns[static_cast<size_t> (newest)];
        column.lowestDb = column.heard ? std::min (column.lowestDb, lowest) : lowest;
        column.highestDb = column.heard ? std::max (column.highestDb, highest) : highest;
        column.heard = true;

        // Takes what fits in the current column; the rest goes to the next column, which receives
        // the block's same range.
        const double taken = std::min (remaining, columnSamples - newestSamples);
        newestSamples += taken;
        remaining -= taken;
    }
}
