// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActivityCard.h"
#include "PeakMeter.h"

struct ActivityRecord;

// Input and output peak meters side by side as two horizontal bars on a
// dBFS scale, in the palette's meter colours by zone, each with a peak hold
// mark and a clip mark at its end. A click on the card clears the clip marks.
class LevelMeters : public ActivityCard
{
public:
    LevelMeters();

    void add (const ActivityRecord&);

    void mouseDown (const juce::MouseEvent&) override;

    // Where a meter's bar runs, in the card's coordinates: the input's is
    // first. A level of dB lights the bar up to barEnd (bar, dB), exclusive.
    juce::Rectangle<int> barArea (int meter) const noexcept;
    static int barEnd (juce::Rectangle<int> bar, float dB) noexcept;

    // The clip mark after a meter's bar.
    juce::Rectangle<int> clipArea (int meter) const noexcept;

private:
    void paintContent (juce::Graphics&, juce::Rectangle<int> inset) override;
    void paintMeter (juce::Graphics&, const PeakMeter&, juce::Rectangle<int> bar, juce::Rectangle<int> clip) const;

    PeakMeter input, output;
};
