// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActivityCard.h"

#include "QuorvelAudio/Theme.h"

namespace Colors = QuorvelAudio::Colors;

namespace
{
constexpr float cardCorner = 6.0f;
constexpr float insetCorner = 3.0f;
constexpr int captionTop = 5;
constexpr int captionHeight = 14;
constexpr int captionMargin = 10;
constexpr int insetMargin = 8;
// 5 + 14 + 2 = 21: the inset starts 2 px below the caption strip.
constexpr int insetTop = captionTop + captionHeight + 2;
} // namespace

ActivityCard::ActivityCard (const juce::String& leftCaption, const juce::String& rightCaption)
    : captionLeft (leftCaption), captionRight (rightCaption)
{
    // Opaque is valid because paint first fills the whole bounds.
    setOpaque (true);
}

juce::Rectangle<int> ActivityCard::insetArea() const noexcept
{
    // For a 172 x 64 card, this gives an inset 156 x 35 at (8, 21): 8 px in from each side,
    // starting at row 21, and 8 px clear of the bottom.
    return getLocalBounds().reduced (insetMargin, 0).withTop (insetTop).withTrimmedBottom (insetMargin);
}

void ActivityCard::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // The window's own gradient, where the window has it.
    g.setGradientFill (juce::ColourGradient (Colors::bgShellTop, 0.0f, static_cast<float> (-getY()),
                                             Colors::bgShellBottom, 0.0f, static_cast<float> (getParentHeight() - getY()),
                                             false));
    // The gradient ends sit at the parent's top and bottom in card coordinates, so this fill lines
    // up with the window's gradient at the card's position.
    g.fillRect (getLocalBounds());

    // A nearly transparent white wash, fading downwards, lifts the card slightly; the corners keep
    // the background.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x04FFFFFFu), 0.0f, 0.0f,
                                             juce::Colour (0x01FFFFFFu), 0.0f, bounds.getHeight(), false));
    g.fillRoundedRectangle (bounds, cardCorner);
    g.setColour (Colors::borderSection);
    // Reducing by 0.5 puts the 1 px stroke on pixel centres.
    g.drawRoundedRectangle (bounds.reduced (0.5f), cardCorner, 1.0f);

    // Both captions share one strip, justified to opposite ends.
    const auto captions = getLocalBounds().reduced (captionMargin, 0).withTop (captionTop).withHeight (captionHeight).toFloat();
    QuorvelAudio::drawText (g, captionLeft, QuorvelAudio::Fonts::label(), Colors::textMuted, captions, juce::Justification::centredLeft);
    QuorvelAudio::drawText (g, captionRight, QuorvelAudio::Fonts::label(), Colors::textMuted, captions, juce::Justification::centredRight);

    const auto inset = insetArea();
    g.setColour (Colors::meterBg);
    g.fillRoundedRectangle (inset.toFloat(), insetCorner);

    // Called last, so the subclass draws over the inset.
    paintContent (g, inset);
}
