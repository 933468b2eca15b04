// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace kelvo::test
{
constexpr double pi = 3.14159265358979323846;

// Four-on-the-floor kick (a pitch-swept sine with a fast decay) over a
// plucked bass line: the material the plug-in is made for. The right channel
// plays the kick a little later and quieter than the left.
inline juce::AudioBuffer<float> kickAndBass (double fs, double seconds, int numChannels = 2)
{
    const auto numSamples = static_cast<int> (seconds * fs);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    const double beat = 0.5;
    const double bassNotes[] = { 41.2, 41.2, 55.0, 49.0 };

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The right channel's kick starts 11 ms after the left's and peaks at 0.6 instead of 0.8.
        const double offset = ch * 0.011;
        const double kickLevel = ch == 0 ? 0.8 : 0.6;
        double bassPhase = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            const double t = i / fs;
            // Time since the channel's last kick; adding one beat keeps fmod's argument positive
            // while t < offset, e.g. channel 1 at t = 0 gives 0.489 s, and at t = 0.011 s it gives
            // 0.
            const double sinceBeat = std::fmod (t + beat - offset, beat);
            // This is the integral of the instantaneous frequency 45 + 100·exp(−s/0.03) Hz, so
            // each kick sweeps down from 145 Hz toward 45 Hz.
            const double kickPhase = 2.0 * pi * (45.0 * sinceBeat + 100.0 * 0.03 * (1.0 - std::exp (-sinceBeat / 0.03)));
            const double kick = kickLevel * std::exp (-sinceBeat / 0.12) * std::sin (kickPhase);

            // The bass note changes every beat and cycles through the four notes every two
            // seconds.
            const auto note = static_cast<int> (t / beat) % 4;
            const double sinceNote = std::fmod (t, beat);
            // The phase accumulates rather than restarting, so the waveform has no jump when the
            // note changes.
            bassPhase += 2.0 * pi * bassNotes[note] / fs;
            const double bass = 0.35 * std::exp (-sinceNote / 0.4) * std::sin (bassPhase);

            // The kick and bass together can reach about 1.15, above full scale.
            buffer.setSample (ch, i, static_cast<float> (kick + bass));
        }
    }

    return buffer;
}

// A fixed seed gives the same noise on every run; each sample is uniform in [−0.5, 0.5).
inline juce::AudioBuffer<float> whiteNoise (double fs, double seconds, int numChannels = 2, juce::int64 seed = 42)
{
    const auto numSamples = static_cast<int> (seconds * fs);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

// Phase comes from the sample index, so every channel holds the same samples.
inline juce::AudioBuffer<float> sine (double fs, double seconds, double frequency, float level, int numChannels = 2)
{
    const auto numSamples = static_cast<int> (seconds * fs);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, level * static_cast<float> (std::sin (2.0 * pi * frequency * i / fs)));

    return buffer;
}

// RMS over [start, end) seconds of all channels, in dB.
inline double rmsDb (const juce::AudioBuffer<float>& buffer, double fs, double start, double end)
{
    const auto first = static_cast<int> (start * fs);
    // The end is clamped to the buffer's length, but the start is not.
    const auto last = juce::jmin (buffer.getNumSamples(), static_cast<int> (end * fs));
    double sum = 0.0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = first; i < last; ++i)
            sum += static_cast<double> (buffer.getSample (ch, i)) * buffer.getSample (ch, i);

    // The mean square over all channels and samples, taken as 10·log10, equals RMS in dB; e.g. a
    // sine of level 0.5 gives 0.125, about −9.03 dB.
    return 10.0 * std::log10 (sum / (buffer.getNumChannels() * (last - first)));
}

// The largest sample-to-sample step of any channel within [from, to).
inline float largestStep (const juce::AudioBuffer<float>& x, int from, int to)
{
    float worst = 0.0f;
    for (int ch = 0; ch < x.getNumChannels(); ++ch)
        for (int i = juce::jmax (1, from); i < juce::jmin (to, x.getNumSamples()); ++i)
            worst = juce::jmax (worst, std::abs (x.getSample (ch, i) - x.getSample (ch, i - 1)));
    return worst;
}

// True if no sample of any channel is NaN or infinite.
inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                return false;
    }
    return true;
}
} // namespace kelvo::test
