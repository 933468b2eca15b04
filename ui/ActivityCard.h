// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One of the activity display's two small cards, in the flat style of the
// section panels below them: a faintly lit rounded card with a caption on
// the left and one on the right, and a dark inset that the card below it
// fills. The card paints every one of its pixels, the window's background
// included, so repainting it alone shows exactly what a full paint shows,
// and it is opaque: the window does not paint what lies under it.
class ActivityCard : public juce::Component
{
public:
    ActivityCard (const juce::String& leftCaption, const juce::String& rightCaption);

    void paint (juce::Graphics&) final;

protected:
    // The dark inset, in the card's coordinates.
    juce::Rectangle<int> insetArea() const noexcept;

    // Draws what the card shows inside and over its inset.
    virtual void paintContent (juce::Graphics&, juce::Rectangle<int> inset) = 0;

private:
    const juce::String captionLeft, captionRight;
};
