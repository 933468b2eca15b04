// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppIcon.h"

#include "QuorvelAudio/Logo.h"
#include "QuorvelAudio/Theme.h"

namespace Colors = QuorvelAudio::Colors;

namespace
{
// Proportions of the icon's side.
constexpr float margin = 1.0f / 16.0f;
// The corner radius is a fraction of the full side, not of the inset square.
constexpr float cornerRadius = 0.18f;
constexpr float logoWidth = 0.7f;
} // namespace

juce::Image AppIcon::render (int size)
{
    // The size range is enforced only by an assertion, so it is checked in debug builds alone.
    jassert (size >= smallestSize && size <= largestSize);
    const auto side = static_cast<float> (size);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    // The square is inset by 1/16 of the side on every edge. At 256 px that is a 16 px margin, a
    // 224 px square and a 46.08 px corner radius.
    const auto square = juce::Rectangle<float> (side, side).reduced (side * margin);
    const float corner = side * cornerRadius;
    g.setGradientFill (juce::ColourGradient (Colors::bgShellTop, 0.0f, square.getY(), Colors::bgShellBottom, 0.0f,
                                             square.getBottom(), false));
    g.fillRoundedRectangle (square, corner);
    g.setColour (Colors::borderShell);
    g.drawRoundedRectangle (square.reduced (0.5f), corner, 1.0f);

    // The mark at scale 1 tells its own width; scaled, it is centred.
    const auto unit = QuorvelAudio::Logo::bounds ({}, 1.0f);
    // The scale makes the mark 70 % of the full side wide; at 256 px it is about 179 px across.
    const float scale = side * logoWidth / unit.getWidth();
    const auto centre = square.getCentre();
    // The offset puts the centre of the mark's scaled bounds on the square's centre.
    QuorvelAudio::Logo::paint (g, { centre.x - scale * unit.getCentreX(), centre.y - scale * unit.getCentreY() }, scale);

    return image;
}
