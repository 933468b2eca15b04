// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoSignal.h"

#include <cmath>

namespace DemoSignal
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double beatSeconds = 0.5; // 120 BPM

// Kick: a sine swept from about 160 Hz down to 48 Hz with a short click.
double kick (double t)
{
    constexpr double endHz = 48.0, sweepHz = 110.0, sweepSeconds = 0.035;
    const double phase = twoPi * (endHz * t + sweepHz * sweepSeconds * (1.0 - std::exp (-t / sweepSeconds)));
    const double body = std::exp (-t / 0.22) * std::sin (phase);
    const double click = std::exp (-t / 0.002) * std::sin (twoPi * 1800.0 * t);
    return 0.75 * body + 0.15 * click;
}

// Bass: saw-like (three harmonics) with a pluck envelope.
double bass (double t, double frequency)
{
    const double envelope = std::exp (-t / 0.35) * (1.0 - std::exp (-t / 0.004));
    const double w = twoPi * frequency * t;
    return envelope * (std::sin (w) + 0.5 * std::sin (2.0 * w) + 0.25 * std::sin (3.0 * w)) * 0.22;
}

// One bar of eighth notes, Hz (0 is a rest), repeated.
constexpr double bassLine[] = { 41.2, 0.0, 41.2, 55.0, 0.0, 49.0, 41.2, 36.7 };
} // namespace

juce::AudioBuffer<float> generate()
{
    const auto numSamples = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> out (2, numSamples);
    out.clear();

    juce::Random random (0x4b656c76); // fixed seed: the hats' noise is the same every run
    double hatLowpass[2] {};

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double inBeat = std::fmod (t, beatSeconds);
        const double eighth = beatSeconds / 2.0;
        const auto step = static_cast<int> (t / eighth) % 8;
        const double inEighth = std::fmod (t, eighth);

        const double k = kick (inBeat);
        const double note = bassLine[step];
        const double b = note > 0.0 ? bass (inEighth, note) : 0.0;

        // Hats on the off-beats: high-passed noise with a fast decay, panned
        // a little to each side in turn.
        const bool offBeat = step % 2 == 1;
        const double hatEnvelope = offBeat ? std::exp (-inEighth / 0.03) : 0.0;
        const double noise = random.nextDouble() * 2.0 - 1.0;

        for (int ch = 0; ch < 2; ++ch)
        {
            hatLowpass[ch] += 0.3 * (noise - hatLowpass[ch]);
            const double hat = (noise - hatLowpass[ch]) * hatEnvelope * 0.12;
            const double pan = (step / 2) % 2 == ch ? 1.0 : 0.6;
            out.setSample (ch, i, static_cast<float> (k + b + hat * pan));
        }
    }

    return out;
}
} // namespace DemoSignal
