// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// The low band's gain over the last few seconds of audio, one column per
// slice of audio time: each column keeps the smallest and largest gain of
// the blocks that fell into it, so a hit shows however short it was. Time
// is counted in samples, never on the clock: without audio nothing moves.
class GainHistory
{
public:
    struct Column
    {
        float lowestDb = 0.0f;
        float highestDb = 0.0f;
        bool heard = false; // some audio fell into it
    };

    GainHistory (int numColumns, double seconds);

    // One block: its gain range (linear) over numSamples at sampleRate. A
    // block longer than a column spreads its range over every column it spans.
    void add (float lowestGain, float highestGain, int numSamples, double sampleRate);

    int size() const noexcept { return static_cast<int> (columns.size()); }

    // Column i, oldest first; the last one is still filling.
    const Column& operator[] (int i) const noexcept;

private:
    void startColumn() noexcept;

    std::vector<Column> columns;
    const double seconds;
    int newest;
    double newestSamples = 0.0; // audio time in the newest column so far
};
