// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The material both the benchmarks and the soak play through the processor.
namespace BenchProgramme
{
constexpr double sampleRate = 48000.0;

// Four seconds of kick and bass in stereo, the right channel a little late: a
// realistic load for the detector. Made on first use, then shared.
const juce::AudioBuffer<float>& kickAndBass();
} // namespace BenchProgramme
