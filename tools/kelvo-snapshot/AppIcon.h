// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The application icon desktops show for the Standalone app: the editor's
// logo on a rounded square in the editor's own background and outline.
struct AppIcon
{
    static constexpr int smallestSize = 16;
    static constexpr int largestSize = 1024;

    // The icon, size x size pixels, transparent outside its square.
    static juce::Image render (int size);
};
