// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BandFilter.h"
#include "CrossoverStep.h"
#include "DetectorLanes.h"
#include "EnvelopeFollower.h"

#include <cmath>
#include <limits>

// The split and the impact/tone stage for one or two channels, written once
// for any vector type and compiled per instruction set, each in a unit of its
// own (StageKernelBaseline.cpp, StageKernelAvx2.cpp); the scalar reference
// shares StageMath. Nothing here includes JUCE, and the helpers have internal
// linkage, so a copy built for AVX2 can never be linked in where the CPU lacks
// it.

namespace StageMath
{
// The audition choices, as the parameter's choice index.
enum Audition
{
    full = 0,
    impactOnly = 1,
    toneOnly = 2,
    delta = 3
};
} // namespace StageMath

// The smallest and largest value the low band's smoothed gain took over a
// block, sample by sample. Plain data: its helpers below have internal
// linkage like every other function here.
struct GainRange
{
    float lowest;
    float highest;
};

// One channel's buffers and state for one block. The kernel reads the block
// from `out`, splits it into `low` and `high`, and writes the stage's result
// back to `out`; it reports the range of the smoothed gain in `gainRange`.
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
    GainRange* gainRange;
};

// What the stage needs per block, worked out once.
struct StageConstants
{
    float cd; // detector coefficient
    float k;  // transient sensitivity
    float weights[DetectorConstants::numBands];
    float impactGain, toneGain;
    float gainRise, gainFall;
    int auditionMode; // StageMath::Audition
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

// A range that holds no value yet: the first one included becomes both ends.
static inline GainRange noGainRange() noexcept
{
    return { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
}

// Takes one more value into the range; a NaN leaves it as it was.
static inline void includeGain (GainRange& range, float gain) noexcept
{
    range.lowest = gain < range.lowest ? gain : range.lowest;
    range.highest = gain > range.highest ? gain : range.highest;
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
        case impactOnly: return x * attack;
        case toneOnly:   return x * (1.0f - attack);
        case delta:      return x * Gs - x;
        default: return h + x * Gs;
    }
}
} // namespace StageMath

// Split and stage for one or two channels, software-pipelined in chunks. The
// block runs through three passes: the crossover (a long serial recursion
// with little work per sample), the detector's bands (much independent work
// per sample) and the detector level, gain and output (two short serial
// recursions). The crossover of the next chunk shares a loop with the output
// of the current one, so the processor overlaps the two chains instead of
// waiting on each in turn. The detector pass between them has nothing serial
// left to wait on, and finds each sample's strongest band for several samples
// at once.
template <typename Vec, std::size_t channels>
void runStageChannels (const StageChannel (&io)[channels], const StageConstants& c, int numSamples) noexcept
{
    using Lanes = DetectorLanes<Vec>;
    constexpr int chunk = 64;

    Lanes lanes[channels];
    float D[channels], Gs[channels];

    // Every sample's smoothed gain in this chunk, and the smallest and
    // largest so far, lane by lane: reduced a chunk at a time in vectors,
    // off the recursions' path.
    float gainOf[channels][chunk];
    Vec lowest[channels], highest[channels];
    Vec transients[channels][chunk];
    float m[channels][chunk];

    // The crossover runs both channels side by side, one per lane, so its
    // state stays in four registers; an unused second lane carries zeros.
    const auto channelPair = [&io] (auto value) noexcept
    {
        return Vec::pair (value (io[0]), channels > 1 ? value (io[channels - 1]) : 0.0f);
    };
    const struct
    {
        Vec g, h, R2plusG;
    } crossover { Vec::broadcast (io[0].crossover->g),
                  Vec::broadcast (io[0].crossover->h),
                  Vec::broadcast (io[0].crossover->R2plusG) };
    Vec s[crossoverStateSize];

    for (std::size_t ch = 0; ch < channels; ++ch)
    {
        lanes[ch].load (io[ch].filters, io[ch].fast, io[ch].slow);
        D[ch] = *io[ch].detectorLevel;
        Gs[ch] = *io[ch].smoothedGain;
        lowest[ch] = Vec::broadcast (StageMath::noGainRange().lowest);
        highest[ch] = Vec::broadcast (StageMath::noGainRange().highest);
    }

    for (int j = 0; j < crossoverStateSize; ++j)
        s[j] = channelPair ([j] (const StageChannel& one) { return one.crossoverState[j]; });

    const auto k = Vec::broadcast (c.k);
    Vec weights[Lanes::numVectors];
    for (std::size_t j = 0; j < Lanes::numVectors; ++j)
        weights[j] = Vec::load (c.weights + Vec::size * static_cast<int> (j));

    const auto split = [&] (int at) noexcept
    {
        const auto in = channelPair ([at] (const StageChannel& one) { return one.out[at]; });
        const auto x = crossoverStep (crossover, s, in);
        const auto high = in - x;
        io[0].low[at] = x.first();
        io[0].high[at] = high.first();
        if constexpr (channels > 1)
        {
            io[1].low[at] = x.second();
            io[1].high[at] = high.second();
        }
    };

    const auto output = [&] (int at, int i) noexcept
    {
        for (std::size_t ch = 0; ch < channels; ++ch)
        {
            io[ch].out[at] = StageMath::outputSample (io[ch].low[at], io[ch].high[at], m[ch][i], c, D[ch], Gs[ch]);
            gainOf[ch][i] = Gs[ch];
        }
    };

    // A short chunk is padded with its last gain, which changes neither end.
    const auto takeGains = [&] (int n) noexcept
    {
        for (std::size_t ch = 0; ch < channels; ++ch)
        {
            for (int i = n; i % Vec::size != 0; ++i)
                gainOf[ch][i] = gainOf[ch][n - 1];

            for (int i = 0; i < n; i += Vec::size)
            {
                const auto g = Vec::load (gainOf[ch] + i);
                lowest[ch] = Vec::minKeepingSecond (g, lowest[ch]);
                highest[ch] = Vec::maxKeepingSecond (g, highest[ch]);
            }
        }
    };

    const auto chunkLength = [numSamples] (int start) noexcept { return numSamples - start < chunk ? numSamples - start : chunk; };

    for (int i = 0; i < chunkLength (0); ++i)
        split (i);

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = chunkLength (start);

        for (int i = 0; i < n; ++i)
            for (std::size_t ch = 0; ch < channels; ++ch)
                transients[ch][i] = lanes[ch].weightedTransients (io[ch].low[start + i], k, weights);

        for (std::size_t ch = 0; ch < channels; ++ch)
            Lanes::strongestOf (transients[ch], n, m[ch]);

        // The split reads the next chunk's input, which no output of this
        // chunk has reached yet.
        const int next = start + chunk;
        const int nNext = next < numSamples ? chunkLength (next) : 0;
        int i = 0;
        for (; i < nNext; ++i)
        {
            output (start + i, i);
            split (next + i);
        }
        for (; i < n; ++i)
            output (start + i, i);

        takeGains (n);
    }

    for (std::size_t ch = 0; ch < channels; ++ch)
    {
        lanes[ch].store (io[ch].filters, io[ch].fast, io[ch].slow);
        *io[ch].detectorLevel = D[ch];
        *io[ch].smoothedGain = Gs[ch];

        float ends[2][Vec::size];
        lowest[ch].store (ends[0]);
        highest[ch].store (ends[1]);
        auto range = StageMath::noGainRange();
        for (int j = 0; j < Vec::size; ++j)
        {
            StageMath::includeGain (range, ends[0][j]);
            StageMath::includeGain (range, ends[1][j]);
        }
        *io[ch].gainRange = range;
    }

    for (int j = 0; j < crossoverStateSize; ++j)
    {
        io[0].crossoverState[j] = s[j].first();
        if constexpr (channels > 1)
            io[1].crossoverState[j] = s[j].second();
    }
}
