// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RenderAnalysis.h"

#include <juce_graphics/juce_graphics.h>

// Draws a render at a glance: the input and output waveforms one above the
// other, and below them the low band's level change in dB, over time.
namespace WaveformPlot
{
constexpr int width = 1200;
constexpr int height = 720;

juce::Image draw (const RenderAnalysis& analysis, const juce::String& title);
} // namespace WaveformPlot
