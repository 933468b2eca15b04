// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against a plain per-sample transcription of the impact/tone
// stage, written here from the maths with no code shared with the engine.

#include "EngineHarness.h"
#include "support/KelvoProcessorProbe.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace kelvo::test;

namespace
{
// Checks the engine's impact/tone stage against ReferenceStage, a per-sample model. In the model,
// eight band-pass sections feed a fast and a slow envelope follower per band. Their relative
// difference, weighted by how near the band is to impactFreq, drives a detector D. D blends the
// tone and impact gains into a smoothed gain Gs. largestErrorAgainstTranscription runs the engine
// block by block and feeds the model the engine's own low and high buffers, so the crossover
// itself is outside the comparison. It returns the worst sample difference.
constexpr double fs = 48000.0;
constexpr int blockSize = 480;
constexpr int bands = 8;
// Band centre frequencies in Hz.
const float centres[bands] = { 35, 42, 50, 60, 72, 86, 103, 123 };

// One-pole smoothing coefficient for a time constant; 0.01 s at 48 kHz gives exp (-1/480), about
// 0.99792.
float coefficient (float seconds) { return std::exp (-1.0f / (static_cast<float> (fs) * seconds)); }

struct ReferenceStage
{
    // A biquad in transposed direct form II with b1 fixed at zero, as a band-pass needs.
    struct Section { float b0, b2, a1, a2, z1 = 0, z2 = 0; };
    struct Channel
    {
        Section band[bands];
        float fast[bands] {}, slow[bands] {};
        // The detector starts at zero and the smoothed gain at unity.
        float D = 0, Gs = 1;
    };

    Channel channels[2];

    ReferenceStage()
    {
        for (auto& c : channels)
            for (int b = 0; b < bands; ++b)
            {
                const float w = 6.2831855f * centres[b] / static_cast<float> (fs);
                // Dividing by 6 is sin (w) / (2Q) with Q = 3; the coefficients are the
                // constant-peak band-pass (b0 = alpha, b2 = -alpha), normalised by a0.
                const float alpha = std::sin (w) / 6.0f;
                const float a0 = 1.0f + alpha;
                c.band[b] = { alpha / a0, -alpha / a0, -2.0f * std::cos (w) / a0, (1.0f - alpha) / a0 };
            }
    }

    static float follow (float& state, float a, float attack, float release)
    {
        // Attack applies while the level rises, release while it falls.
        const float coef = a > state ? attack : release;
        state = coef * state + (1.0f - coef) * a;
        return state;
    }

    static float percentToGain (float percent)
    {
        const float s = percent / 100.0f;
        // Square law that keeps the sign: 100% is +15 dB, and 50% gives 3.75 dB, a gain of about
        // 1.54.
        return std::pow (10.0f, 15.0f * s * std::abs (s) / 20.0f);
    }

    float processSample (int ch, float x, float h, const KelvoProcessor::BlockParameters& p)
    {
        auto& c = channels[ch];
        const float impactGain = percentToGain (p.impact);
        const float toneGain = percentToGain (p.tone);
        // Focus 0 to 100 maps k from 2 to 6, which steepens how fast a transient saturates t.
        const float k = 2.0f + 4.0f * (p.focus / 100.0f);
        const float cd = coefficient (0.01f);

        float m = 0.0f;
        for (int b = 0; b < bands; ++b)
        {
            auto& f = c.band[b];
            const float y = f.b0 * x + f.z1;
            f.z1 = -f.a1 * y + f.z2;
            f.z2 = f.b2 * x - f.a2 * y;

            const float a = std::abs (y);
            const float ef = follow (c.fast[b], a, coefficient (0.0003f), coefficient (0.005f));
            const float es = follow (c.slow[b], a, coefficient (0.03f), coefficient (0.2f));
            // Relative excess of the fast envelope over the slow one; the 0.0005 floor keeps
            // silence from dividing by zero.
            const float r = (ef - es) / std::max (es, 0.0005f);
            const float t = std::min (std::max (k * r, 0.0f), 1.0f);
            const float d = std::abs (centres[b] - p.impactFreq) / p.impactFreq;
            // Weight is 1 at impactFreq and falls to 0.5 at half its distance or more; a 72 Hz
            // band with impactFreq 60 has d = 0.2 and w = 0.8.
            const float w = 0.5f + 0.5f * std::max (0.0f, 1.0f - 2.0f * d);
            // Only the strongest weighted band drives the detector.
            m = std::max (m, t * w);
        }

        c.D = cd * c.D + (1.0f - cd) * m;
        // When impact cuts, the square root makes the cut take hold sooner; D = 0.25 shapes to
        // 0.5.
        const float shape = impactGain < 1.0f ? std::sqrt (c.D) : c.D;
        // Moves from tone gain at shape 0 to impact gain at shape 1, clamped to 0.18 to 5.6.
        const float G = std::min (std::max (toneGain + shape * (impactGain - toneGain), 0.18f), 5.6f);
        const float coef = G > c.Gs ? coefficient (0.02f) : coefficient (0.05f);
        c.Gs = coef * c.Gs + (1.0f - coef) * G;

        const float attack = std::min (std::max (2.0f * c.D, 0.0f), 1.0f);
        // Audition 1 gives the attack part of the low band, 2 the rest, and 3 only what the gain
        // adds; the default is the processed low band plus the untouched high band.
        switch (p.audition)
        {
            case 1: return x * attack;
            case 2: return x * (1.0f - attack);
            case 3: return x * c.Gs - x;
            default: return h + x * c.Gs;
        }
    }
};

// Settings that wander from block to block through every audition mode.
KelvoProcessor::BlockParameters wandering (int index)
{
    const float phase = static_cast<float> (index) * 0.05f;
    KelvoProcessor::BlockParameters p {};
    p.impact = 70.0f * std::sin (phase);
    p.tone = -50.0f * std::cos (0.7f * phase);
    p.focus = 50.0f + 45.0f * std::sin (0.3f * phase);
    p.range = 120.0f;
    p.impactFreq = 60.0f + 50.0f * std::sin (0.2f * phase);
    p.toneFreq = 100.0f;
    // Audition steps every 40 blocks (0.4 s at 480 samples per block), so the 4 s signal cycles
    // through all four modes more than twice.
    p.audition = (index / 40) % 4;
    p.gainMatch = false; // the transcription is of the stage alone
    if (std::abs (p.impact) < 3.0f)
        p.impact = 3.0f; // never neutral, so the stage runs in every block
    return p;
}

// The largest difference between the engine and the transcription over the
// kick and bass, with the block at `index` set by parametersOf (index).
template <typename ParametersOf>
float largestErrorAgainstTranscription (ParametersOf parametersOf)
{
    auto signal = kickAndBass (fs, 4.0);
    const int numChannels = signal.getNumChannels();

    KelvoProcessor engine;
    engine.prepare (fs, blockSize);
    ReferenceStage reference;
    float largestError = 0.0f;

    for (int start = 0, index = 0; start < signal.getNumSamples(); start += blockSize, ++index)
    {
        const int n = juce::jmin (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), numChannels, start, n);
        const auto parameters = parametersOf (index);

        engine.setBlockParameters (parameters);
        // Every block must run the stage, or the engine's output and the model's would part.
        EXPECT_FALSE (engine.isNeutral());
        engine.process (block, n);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // The low and high buffers are read after process, for the block just rendered.
                const float expected = reference.processSample (ch,
                                                                KelvoProcessorProbe (engine).lowBuffer().getSample (ch, i),
                                                                KelvoProcessorProbe (engine).highBuffer().getSample (ch, i),
                                                                parameters);
                largestError = std::max (largestError, std::abs (block.getSample (ch, i) - expected));
            }
    }

    return largestError;
}
} // namespace

TEST (StageReference, EngineMatchesTheTranscriptionOnKickAndBass)
{
    // Tolerance is absolute, on samples processed in place in block.
    EXPECT_LE (largestErrorAgainstTranscription (wandering), 1.0e-6f);
}

// One of the stage's inputs moves while every other stays, so the engine
// must notice each input on its own when it keeps constants between blocks.
struct OneInputMoves
{
    const char* name;
    void (*change) (KelvoProcessor::BlockParameters&);
};

std::ostream& operator<< (std::ostream& os, const OneInputMoves& c) { return os << c.name; }

class StageReferenceOneInput : public testing::TestWithParam<OneInputMoves>
{
};

TEST_P (StageReferenceOneInput, EngineFollowsTheTranscriptionAsTheInputMoves)
{
    // Blocks 0 to 2 use the base settings, 3 to 5 the changed input, and so on by turns, as (index
    // / 3) % 2 decides.
    constexpr int blocksPerStep = 3;
    const auto parametersOf = [] (int index)
    {
        KelvoProcessor::BlockParameters p {};
        p.impact = 40.0f;
        p.tone = -30.0f;
        p.focus = 50.0f;
        p.range = 120.0f;
        p.impactFreq = 60.0f;
        p.toneFreq = 100.0f;
        p.audition = KelvoProcessor::full;
        p.gainMatch = false; // the transcription is of the stage alone
        if ((index / blocksPerStep) % 2 == 1)
            GetParam().change (p);
        return p;
    };

    EXPECT_LE (largestErrorAgainstTranscription (parametersOf), 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (
    EachInput,
    StageReferenceOneInput,
    testing::Values (OneInputMoves { "impact", [] (KelvoProcessor::BlockParameters& p) { p.impact = -60.0f; } },
                     OneInputMoves { "tone", [] (KelvoProcessor::BlockParameters& p) { p.tone = 70.0f; } },
                     OneInputMoves { "focus", [] (KelvoProcessor::BlockParameters& p) { p.focus = 95.0f; } },
                     OneInputMoves { "impactFreq", [] (KelvoProcessor::BlockParameters& p) { p.impactFreq = 110.0f; } },
                     OneInputMoves { "audition", [] (KelvoProcessor::BlockParameters& p) { p.audition = KelvoProcessor::delta; } }),
    [] (const testing::TestParamInfo<OneInputMoves>& one) { return std::string (one.param.name); });
