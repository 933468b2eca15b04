// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What one hosted plug-in's processBlock costs per stereo frame at one block
// size, playing the benchmark programme as a host would feed it.
namespace HostedTiming
{
// The best of a few timed runs, in ns per frame: the least disturbed by
// whatever else the machine does. The plug-in is prepared for blockSize first.
double nsPerFrame (juce::AudioPluginInstance& plugin, int blockSize);
} // namespace HostedTiming
