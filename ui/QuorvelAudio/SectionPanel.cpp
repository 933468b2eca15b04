// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionPanel.h"

#include "Theme.h"

namespace QuorvelAudio
{
SectionPanel::SectionPanel (const juce::String& title, juce::Colour accent)
    : titleText (title.toUpperCase()), accentColour (accent)
{
    // Neither the panel nor any child takes clicks, so a click on it reaches the control it frames
    // underneath.
    setInterceptsMouseClicks (false, false);
}

SectionPanel::~SectionPanel() = default;

void SectionPanel::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x04FFFFFFu), 0.0f, 0.0f,
                                             juce::Colour (0x01FFFFFFu), 0.0f, h, false));
    // The fill fades from a faint white at the top to a fainter one at the bottom.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);

    g.setColour (Colors::borderSection);
    // Half-pixel inset keeps the 1-pixel stroke inside the bounds; jmax stops a negative size on a
    // zero-sized panel.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 8.0f, 1.0f);

    g.setColour (accentColour.withAlpha (static_cast<juce::uint8> (0x8C)));
    g.setFont (makeFont (FontLoader::getDMSansTypeface(), 13.0f, 0.22f));
    // A title too wide for the panel ends in an ellipsis.
    g.drawText (titleText, juce::Rectangle<float> (0.0f, 10.0f, w, 24.0f),
                juce::Justification::centredTop, true);
}
} // namespace QuorvelAudio
