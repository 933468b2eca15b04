// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace QuorvelAudio
{
// The maker's mark: ten rounded bars of a level profile in the logo colour,
// as the editors' headers show it at scale 1 and the app icon larger.
class Logo
{
public:
    // Paints the mark scaled, the left edge of its first bar's slot at
    // leftMiddle.x and its bars centred on leftMiddle.y.
    static void paint (juce::Graphics&, juce::Point<float> leftMiddle, float scale);

    // The area the bars cover when painted at leftMiddle and scale.
    static juce::Rectangle<float> bounds (juce::Point<float> leftMiddle, float scale) noexcept;
};
} // namespace QuorvelAudio
