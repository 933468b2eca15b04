#pragma once

#include "BandFilter.h"
#include "CrossoverStep.h"
#include "DetectorLanes.h"
#include "EnvelopeFollower.h"

#include <cmath>

// The impact/tone stage's per-sample loop for one channel, written once for
// any vector type and compiled per instruction set (SSE2/NEON/portable in the
// engine itself, AVX2 in a unit of its own). Nothing here includes JUCE, and
// the helpers have internal linkage, so a copy built for AVX2 can never be
// linked in where the CPU lacks it.

// One channel's buffers and state for one block. The kernel reads the block
// from `out`, splits it into `low` and `high`, and writes the stage's result
// back to `out`.
struct StageChannel
{
    float* low;
    float* high;
    float* out;
    const CrossoverCoefficients* crossover;
    float* crossoverState;
    BandFilter* filters;
    EnvelopeFollower* fast;
    EnvelopeFollower* slow;
    float* detectorLevel;
    float* smoothedGain;
};

// What the stage needs per block, worked out once.
struct StageConstants
{
    float cd; // detector coefficient
    float k;  // transient sensitivity
    float weights[8];
    float impactGain, toneGain;
    float gainRise, gainFall;
    int auditionMode; // 0 Full, 1 Impact, 2 Tone, 3 Delta
};

namespace StageMath
{
static constexpr float minLowGain = 0.18f;
static constexpr float maxLowGain = 5.6f;

// Like juce::jlimit, without JUCE.
static inline float limit (float lower, float upper, float v) noexcept
{
    return v < lower ? lower : (upper < v ? upper : v);
}

// The gain the low band is steered to for detector level D: tone gain at 0,
// impact gain at 1. A cut follows sqrt(D) so it sets in early.
static inline float targetGain (float D, float impactGain, float toneGain) noexcept
{
    const float shape = impactGain < 1.0f ? std::sqrt (D) : D;
    return limit (minLowGain, maxLowGain, toneGain + shape * (impactGain - toneGain));
}

// Detector, gain smoothing and the audition output for one sample, given m,
// the strongest weighted transient over the bands.
static inline float outputSample (float x, float h, float m, const StageConstants& c, float& D, float& Gs) noexcept
{
    D = c.cd * D + (1.0f - c.cd) * m;

    const float G = targetGain (D, c.impactGain, c.toneGain);
    const float coef = G > Gs ? c.gainRise : c.gainFall;
    Gs = coef * Gs + (1.0f - coef) * G;

    const float attack = limit (0.0f, 1.0f, 2.0f * D);

    switch (c.auditionMode)
    {
        case 1:  return x * attack;
        case 2:  return x * (1.0f - attack);
        case 3:  return x * Gs - x;
        default: return h + x * Gs;
    }
}
} // namespace StageMath

// Split and stage for one or two channels, in chunks of two passes: first
// the crossover and the detector's bands for every sample of the chunk, then
// detector level, gain and output. The crossover's recursion, the slowest
// chain of all, overlaps with the bands' work and with the other channel's;
// each pass is short enough per sample for the processor to keep several
// samples in flight.
template <typename Vec, std::size_t channels>
void runStageChannels (const StageChannel (&io)[channels], const StageConstants& c, int numSamples) noexcept
{
    using Lanes = DetectorLanes<Vec>;
    constexpr int chunk = 64;

    Lanes lanes[channels];
    float D[channels], Gs[channels], s[channels][4];
    float m[channels][chunk];

    // Local copies: kept behind pointers that might alias the audio, the
    // crossover's state would make a round trip through memory each sample.
    const auto crossover = *io[0].crossover;

    for (std::size_t ch = 0; ch < channels; ++ch)
    {
        lanes[ch].load (io[ch].filters, io[ch].fast, io[ch].slow);
        D[ch] = *io[ch].detectorLevel;
        Gs[ch] = *io[ch].smoothedGain;
        for (int j = 0; j < 4; ++j)
            s[ch][j] = io[ch].crossoverState[j];
    }

    const auto k = Vec::broadcast (c.k);
    Vec weights[Lanes::numVectors];
    for (std::size_t j = 0; j < Lanes::numVectors; ++j)
        weights[j] = Vec::load (c.weights + Vec::size * static_cast<int> (j));

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = numSamples - start < chunk ? numSamples - start : chunk;

        for (int i = 0; i < n; ++i)
            for (std::size_t ch = 0; ch < channels; ++ch)
            {
                const int at = start + i;
                const float in = io[ch].out[at];
                const float x = crossoverStep (crossover, s[ch], in);
                io[ch].low[at] = x;
                io[ch].high[at] = in - x;
                m[ch][i] = lanes[ch].strongestTransient (x, k, weights);
            }

        for (int i = 0; i < n; ++i)
            for (std::size_t ch = 0; ch < channels; ++ch)
            {
                const int at = start + i;
                io[ch].out[at] = StageMath::outputSample (io[ch].low[at], io[ch].high[at], m[ch][i], c, D[ch], Gs[ch]);
            }
    }

    for (std::size_t ch = 0; ch < channels; ++ch)
    {
        lanes[ch].store (io[ch].filters, io[ch].fast, io[ch].slow);
        for (int j = 0; j < 4; ++j)
            io[ch].crossoverState[j] = s[ch][j];
        *io[ch].detectorLevel = D[ch];
        *io[ch].smoothedGain = Gs[ch];
    }
}
