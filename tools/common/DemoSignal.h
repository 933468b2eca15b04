// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short, deterministic groove generated in code: a kick on every beat, a
// plucked bass line and off-beat hats at 120 BPM, in stereo. Identical on
// every run, so renders of it can be compared bit for bit.
namespace DemoSignal
{
constexpr double sampleRate = 48000.0;
constexpr double seconds = 8.0;

juce::AudioBuffer<float> generate();
} // namespace DemoSignal
