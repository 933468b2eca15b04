#pragma once

#include "BandFilter.h"
#include "DetectorLanes.h"
#include "EnvelopeFollower.h"

#include <cmath>

// The impact/tone stage's per-sample loop for one channel, written once for
// any vector type and compiled per instruction set (SSE2/NEON/portable in the
// engine itself, AVX2 in a unit of its own). Nothing here includes JUCE, and
// the helpers have internal linkage, so a copy built for AVX2 can never be
// linked in where the CPU lacks it.

// One channel's bands, output and state for one block.
struct StageChannel
{
    const float* low;
    const float* high;
    float* out;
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

// The stage in chunks of two passes: first the detector's bands for every
// sample of the chunk, then detector level, gain and output. Each pass has a
// short chain of work per sample, so the processor can keep several samples
// in flight; one fused pass would be held up by its long chain.
template <typename Vec>
void runStageChannel (const StageChannel& io, const StageConstants& c, int numSamples) noexcept
{
    using Lanes = DetectorLanes<Vec>;
    constexpr int chunk = 64;

    Lanes lanes;
    lanes.load (io.filters, io.fast, io.slow);

    const auto k = Vec::broadcast (c.k);
    Vec weights[Lanes::numVectors];
    for (std::size_t j = 0; j < Lanes::numVectors; ++j)
        weights[j] = Vec::load (c.weights + Vec::size * static_cast<int> (j));

    float D = *io.detectorLevel;
    float Gs = *io.smoothedGain;
    float m[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = numSamples - start < chunk ? numSamples - start : chunk;
        const float* x = io.low + start;
        const float* h = io.high + start;
        float* out = io.out + start;

        for (int i = 0; i < n; ++i)
            m[i] = lanes.strongestTransient (x[i], k, weights);

        for (int i = 0; i < n; ++i)
            out[i] = StageMath::outputSample (x[i], h[i], m[i], c, D, Gs);
    }

    lanes.store (io.filters, io.fast, io.slow);
    *io.detectorLevel = D;
    *io.smoothedGain = Gs;
}
