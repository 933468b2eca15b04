// SPDX-License-Identifier: GPL-3.0-or-later
#include "Logo.h"

#include "Theme.h"

#include <algorithm>
#include <iterator>

namespace QuorvelAudio
{
namespace
{
// In sixteenths of the tallest bar's slot height.
constexpr float barHeights[] = { 4, 7, 11, 15, 13, 9, 12, 8, 5, 3 };
// barHeight (i) is slotHeight * barHeights[i] / 16, so the tallest entry, 15, gives 19 * 15 / 16 =
// 17.8125 units before scaling.
constexpr float slotHeight = 19.0f;
// barLeft (i) is pitch * (i + inset): bar 0 starts at 3.1 * 0.15 = 0.465 and bar 9 at 3.1 * 9.15 =
// 28.365.
constexpr float pitch = 3.1f;
constexpr float inset = 0.15f; // of a pitch, before each bar
constexpr float barWidth = 1.705f;
constexpr float corner = 0.558f;

float barHeight (size_t i) noexcept { return slotHeight * barHeights[i] / 16.0f; }
float barLeft (size_t i) noexcept { return pitch * (static_cast<float> (i) + inset); }
} // namespace

void Logo::paint (juce::Graphics& g, juce::Point<float> leftMiddle, float scale)
{
    g.setColour (Colors::logoFill);
    for (size_t i = 0; i < std::size (barHeights); ++i)
    {
        const float height = barHeight (i);
        // The top sits half a bar's height above leftMiddle.y, so each bar is centred vertically;
        // width, height and corner radius all grow with scale.
        g.fillRoundedRectangle (leftMiddle.x + scale * barLeft (i), leftMiddle.y + scale * (-height / 2.0f),
                                scale * barWidth, scale * height, scale * corner);
    }
}

juce::Rectangle<float> Logo::bounds (juce::Point<float> leftMiddle, float scale) noexcept
{
    // At scale 1 the box is 17.8125 tall and 28.365 + 1.705 - 0.465 = 29.605 wide; it starts at
    // the first bar, not at its slot's edge.
    const float tallest = slotHeight * *std::max_element (std::begin (barHeights), std::end (barHeights)) / 16.0f;
    const float left = barLeft (0);
    const float right = barLeft (std::size (barHeights) - 1) + barWidth;
    return { leftMiddle.x + scale * left, leftMiddle.y - scale * tallest / 2.0f, scale * (right - left), scale * tallest };
}
} // namespace QuorvelAudio
