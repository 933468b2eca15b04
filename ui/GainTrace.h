// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActivityCard.h"
#include "GainHistory.h"

struct ActivityRecord;

// The low band's gain over the last three seconds of audio, scrolling with
// the audio: a 0 dB line across the middle, boosts above it in the IMPACT
// accent, cuts below it in the TONE accent, each pixel column a band from
// the smallest to the largest gain of its slice of time over a fainter fill
// from the line. Columns that heard audio without a change mark the line.
class GainTrace : public ActivityCard
{
public:
    static constexpr float rangeDb = 15.0f; // the plot spans -15 to +15 dB
    static constexpr double seconds = 3.0;

    GainTrace();

    void add (const ActivityRecord&);

    // The plot within the card: one pixel column per column of the history,
    // an odd number of rows with the 0 dB line in the middle one.
    juce::Rectangle<int> plotArea() const noexcept;

private:
    void paintContent (juce::Graphics&, juce::Rectangle<int> inset) override;

    GainHistory history;
};
