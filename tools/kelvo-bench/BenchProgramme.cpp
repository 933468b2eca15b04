// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchProgramme.h"

#include <cmath>

namespace
{
// Four seconds at the programme's sample rate, so 192000 frames per channel at 48 kHz.
constexpr double seconds = 4.0;

juce::AudioBuffer<float> makeKickAndBass()
{
    using BenchProgramme::sampleRate;
    const auto numSamples = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = i / sampleRate;
            // Time within each half-second beat; the right channel's phase is shifted by 10 ms
            // against the left.
            const double beat = std::fmod (t + ch * 0.01, 0.5);
            // Phase in cycles whose rate is 45 + 100·exp(-beat/0.03) Hz, so each kick starts near
            // 145 Hz and falls toward 45 Hz.
            const double sweep = 45.0 * beat + 3.0 * (1.0 - std::exp (-beat / 0.03));
            const double kick = 0.8 * std::exp (-beat / 0.12) * std::sin (2.0 * juce::MathConstants<double>::pi * sweep);
            const double bass = 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t);
            audio.setSample (ch, i, static_cast<float> (kick + bass));
        }
    return audio;
}
} // namespace

const juce::AudioBuffer<float>& BenchProgramme::kickAndBass()
{
    // A function-local static is built once, on the first call, and every later call returns the
    // same buffer.
    static const auto audio = makeKickAndBass();
    return audio;
}
