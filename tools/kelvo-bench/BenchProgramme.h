#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Kick and bass in stereo, the right channel a little late: a realistic load
// for the detector.
juce::AudioBuffer<float> kickAndBassProgramme (double sampleRate, int numSamples);
