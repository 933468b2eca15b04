// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineHarness.h"
#include "support/KelvoProcessorProbe.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace kelvo::test;

namespace
{
constexpr double fs = 48000.0;
constexpr int blockSize = 512;
// 375 blocks of 512 samples are 192000 samples per channel, which is exactly 4 s at 48 kHz;
// counting both channels the window holds 384000 samples.
constexpr int windowBlocks = 375; // 4 s of stereo at 48 kHz in 512-sample blocks

// Snapshot of the gain match's accumulated input energy, output energy and sample count. The
// fields are compared exactly, because any block that feeds the window changes at least one of
// them.
struct Sums
{
    double in, out;
    int32_t count;
    bool operator== (const Sums& o) const { return in == o.in && out == o.out && count == o.count; }
};

// Reads the three accumulators through a fresh probe, so each call sees the engine's state at that
// moment.
Sums sums (const KelvoProcessor& e)
{
    const KelvoProcessorProbe probe (e);
    return { probe.matchInEnergy(), probe.matchOutEnergy(), probe.matchSampleCount() };
}

// The block's settings with the gain match switched on or off.
KelvoProcessor::BlockParameters matching (KelvoProcessor::BlockParameters p, bool on)
{
    p.gainMatch = on;
    return p;
}

// Returns the same engine so a test can prepare and use it in one expression. Preparing also
// resets the gain match state, as PreparationResetsTheFactor checks.
KelvoProcessor& prepared (KelvoProcessor& engine)
{
    engine.prepare (fs, blockSize);
    return engine;
}

// Processes one block of the given signal level through the engine.
void processBlock (KelvoProcessor& engine, const KelvoProcessor::BlockParameters& p, float level = 0.3f)
{
    // A duration of blockSize / fs seconds gives exactly 512 samples. The 70 Hz tone lies below
    // the 120 Hz split used in the ImpactToneStage tests.
    auto block = sine (fs, static_cast<double> (blockSize) / fs, 70.0, level);
    engine.setBlockParameters (p);
    engine.process (block, blockSize);
}

// One shaped block of a 70 Hz sine through an engine and through a
// reference that never corrects, returned in that order.
std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>> processBoth (KelvoProcessor& engine, KelvoProcessor& reference)
{
    auto corrected = sine (fs, blockSize / fs, 70.0, 0.3f);
    // Both engines get identical input, so any difference between the outputs comes from the
    // correction alone.
    auto plain = corrected;
    engine.setBlockParameters (shapedBlock (60.0f, 0.0f));
    // With gainMatch off, the reference's output is the shaping stage on its own.
    reference.setBlockParameters (matching (shapedBlock (60.0f, 0.0f), false));
    engine.process (corrected, blockSize);
    reference.process (plain, blockSize);
    // The corrected buffer comes first; callers unpack the pair in that order.
    return { corrected, plain };
}
} // namespace

// Each case first runs ten blocks with the gain match on, so the sums are non-zero. It then forces
// the factor to 1.3 and runs ten paused blocks. The sums must not move, and the factor must
// survive the pause.
TEST (GainMatch, PausesWhenOffOrAuditioning)
{
    struct Case { const char* name; bool enabled; int audition; };
    const Case cases[] = {
        { "switched off", false, KelvoProcessor::full },
        { "Impact audition", true, KelvoProcessor::impactOnly },
        { "Tone audition", true, KelvoProcessor::toneOnly },
        { "Delta audition", true, KelvoProcessor::delta },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KelvoProcessor engine;
        prepared (engine);
        // Ten running blocks leave the window at 10 × 512 × 2 = 10240 samples, far from closing.
        for (int i = 0; i < 10; ++i)
            processBlock (engine, shapedBlock (60.0f, 0.0f));
        KelvoProcessorProbe (engine).matchGain() = 1.3f;
        const auto before = sums (engine);
        // A count of zero here would let the equality check below pass without proving anything.
        ASSERT_GT (before.count, 0);

        for (int i = 0; i < 10; ++i)
            processBlock (engine, matching (shapedBlock (60.0f, 0.0f, c.audition), c.enabled));

        EXPECT_TRUE (sums (engine) == before);
        EXPECT_EQ (KelvoProcessorProbe (engine).matchGain(), 1.3f) << "the factor is kept, not reset";
    }
}

TEST (GainMatch, WindowClosesAfterFourSecondsOfEveryChannel)
{
    KelvoProcessor engine;
    prepared (engine);

    // Starting at 1 runs 374 blocks, leaving 374 × 512 × 2 = 382976 samples, which is 1024 short
    // of the window.
    for (int i = 1; i < windowBlocks; ++i)
        processBlock (engine, shapedBlock (60.0f, 0.0f));
    EXPECT_EQ (KelvoProcessorProbe (engine).matchSampleCount(), (windowBlocks - 1) * blockSize * 2);
    // The target only changes when a window closes, so it still holds its prepared value.
    EXPECT_EQ (KelvoProcessorProbe (engine).matchTarget(), 1.0f);

    // This 375th block brings the count to 384000 and closes the window. Closing must clear the
    // sums and set a new target.
    processBlock (engine, shapedBlock (60.0f, 0.0f));
    EXPECT_EQ (KelvoProcessorProbe (engine).matchSampleCount(), 0);
    EXPECT_EQ (KelvoProcessorProbe (engine).matchInEnergy(), 0.0);
    EXPECT_NE (KelvoProcessorProbe (engine).matchTarget(), 1.0f) << "the closed window set a new target";
}

TEST (GainMatch, RatioIsLimitedToAFactorOfTwo)
{
    struct Case { double ratio; float target; };
    // The expected targets show the ratio being held within 0.5 to 2: 3 becomes 2, 0.2 becomes
    // 0.5, and 1.5 passes unchanged.
    for (const auto& c : { Case { 3.0, 2.0f }, Case { 0.2, 0.5f }, Case { 1.5, 1.5f } })
    {
        KelvoProcessor engine;
        prepared (engine);
        // One block short of a window, with energies giving the wanted ratio;
        // the last block adds next to nothing.
        const int32_t window = windowBlocks * blockSize * 2;
        // Setting the count 1024 short means one stereo 512-sample block closes the window
        // exactly.
        KelvoProcessorProbe (engine).matchSampleCount() = window - blockSize * 2;
        KelvoProcessorProbe (engine).matchOutEnergy() = 1.0e3;
        // Input energy is ratio² times output energy, so the square root of the energy ratio is
        // the wanted ratio. For example, 3 gives 9000 / 1000.
        KelvoProcessorProbe (engine).matchInEnergy() = 1.0e3 * c.ratio * c.ratio;

        // At a level of 1e-6 the last block's energy is negligible next to 1e3, so the preset
        // ratio decides the target.
        processBlock (engine, shapedBlock (60.0f, 0.0f), 1.0e-6f);

        EXPECT_NEAR (KelvoProcessorProbe (engine).matchTarget(), c.target, 1.0e-5f) << c.ratio;
    }
}

TEST (GainMatch, QuietWindowsLeaveTheFactorAlone)
{
    KelvoProcessor engine;
    prepared (engine);

    // The level of 5e-5 keeps every block quiet. The window still closes on schedule, but target
    // and factor must stay at unity.
    for (int i = 0; i < windowBlocks; ++i)
        processBlock (engine, shapedBlock (60.0f, 0.0f), 5.0e-5f);

    EXPECT_EQ (KelvoProcessorProbe (engine).matchSampleCount(), 0) << "the window closed";
    EXPECT_EQ (KelvoProcessorProbe (engine).matchTarget(), 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).matchGain(), 1.0f);
}

TEST (GainMatch, GlidesTowardsTheTargetWithATwoSecondTimeConstant)
{
    KelvoProcessor engine;
    prepared (engine);
    // The factor starts at 1 from preparation, so after n samples it should be 2 - coeff^n.
    KelvoProcessorProbe (engine).matchTarget() = 2.0f;

    processBlock (engine, shapedBlock (60.0f, 0.0f));
    const float afterOne = KelvoProcessorProbe (engine).matchGain();
    // This holds when the per-block glide is target + (gain - target) · coeff^512 with gain 1.
    EXPECT_NEAR (afterOne, 2.0f - std::pow (KelvoProcessorProbe (engine).matchCoeff(), 512.0f), 1.0e-6f);

    // 188 blocks × 512 = 96256 samples, about 2.005 s. If coeff^(2·fs) ≈ e^-1, the factor reaches
    // about 2 - e^-1 ≈ 1.632, within the 0.01 tolerance.
    for (int i = 1; i < 188; ++i) // about two seconds
        processBlock (engine, shapedBlock (60.0f, 0.0f));
    EXPECT_NEAR (KelvoProcessorProbe (engine).matchGain(), 2.0f - std::exp (-1.0f), 0.01f);
}

// Hosts may change the block length from one block to the next; each block
// glides by its own length's power of the coefficient.
TEST (GainMatch, EachBlockGlidesByItsOwnLength)
{
    KelvoProcessor engine;
    prepared (engine);
    KelvoProcessorProbe (engine).matchTarget() = 2.0f;

    // The lengths of 1 and 300 check odd and single-sample blocks, not only powers of two.
    for (const int length : { 512, 64, 64, 300, 512, 1, 512 })
    {
        const float before = KelvoProcessorProbe (engine).matchGain();
        auto block = sine (fs, static_cast<double> (length) / fs, 70.0, 0.3f);
        engine.setBlockParameters (shapedBlock (60.0f, 0.0f));
        engine.process (block, length);

        const float coefficient = KelvoProcessorProbe (engine).matchCoeff();
        // The comparison is exact, so the engine must use the same float formula, pow(coeff,
        // length), for each block.
        EXPECT_EQ (KelvoProcessorProbe (engine).matchGain(),
                   2.0f + (before - 2.0f) * std::pow (coefficient, static_cast<float> (length)))
            << length;
    }
}

TEST (GainMatch, CorrectionIsRampedAcrossTheBlock)
{
    KelvoProcessor engine, reference;
    prepared (engine);
    prepared (reference);
    // matchApplied is the factor the previous block ended on, so the ramp starts at 1.5. The
    // target of 1 pulls the glided factor g1 down.
    KelvoProcessorProbe (engine).matchGain() = KelvoProcessorProbe (engine).matchApplied() = 1.5f;
    KelvoProcessorProbe (engine).matchTarget() = 1.0f;

    const auto [corrected, plain] = processBoth (engine, reference);

    const float g1 = KelvoProcessorProbe (engine).matchGain();
    EXPECT_LT (g1, 1.5f);
    // Checking every 37th sample covers the whole block without testing all 512.
    for (int i = 0; i < blockSize; i += 37)
    {
        // Expected ramp: sample i gets 1.5 + (g1 - 1.5) · i / 512, so sample 0 uses exactly 1.5
        // and the last sample stops just short of g1.
        const float g = 1.5f + (g1 - 1.5f) * static_cast<float> (i) / blockSize;
        EXPECT_NEAR (corrected.getSample (0, i), plain.getSample (0, i) * g, 1.0e-5f) << i;
        EXPECT_NEAR (corrected.getSample (1, i), plain.getSample (1, i) * g, 1.0e-5f) << i;
    }
}

TEST (GainMatch, DeadBandAroundUnity)
{
    struct Case { float gain; bool multiplied; };
    // With gain, target and applied factor all equal, the factor stays put. 1.0005 lies inside the
    // ±0.001 band around unity and must leave the output bit-identical, while 1.002 lies outside
    // it and must scale the output.
    for (const auto& c : { Case { 1.0005f, false }, Case { 1.002f, true } })
    {
        KelvoProcessor engine, reference;
        prepared (engine);
        prepared (reference);
        KelvoProcessorProbe (engine).matchGain() = KelvoProcessorProbe (engine).matchTarget() = KelvoProcessorProbe (engine).matchApplied() = c.gain;

        const auto [corrected, plain] = processBoth (engine, reference);

        for (int ch = 0; ch < 2; ++ch)
        {
            // Sample 100 is compared exactly; any multiplication by a factor other than 1 changes
            // the 70 Hz sine sample there.
            const bool same = corrected.getSample (ch, 100) == plain.getSample (ch, 100);
            EXPECT_EQ (same, ! c.multiplied) << c.gain << " channel " << ch;
        }
    }
}

TEST (GainMatch, PreparationResetsTheFactor)
{
    KelvoProcessor engine;
    prepared (engine);
    KelvoProcessorProbe (engine).matchGain() = 1.7f;
    KelvoProcessorProbe (engine).matchTarget() = 1.9f;
    KelvoProcessorProbe (engine).matchSampleCount() = 1234;

    // Preparing an engine that already ran must bring factor, target and window count back to
    // their starting values.
    prepared (engine);

    EXPECT_EQ (KelvoProcessorProbe (engine).matchGain(), 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).matchTarget(), 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).matchSampleCount(), 0);
}

namespace
{
// What the level correction does to a block, written out independently of
// the engine: the factor the last block ended on ramps to the glided factor
// while the gain match runs, else to unity, stepping as a gain ramp does; a
// block inside the dead band at both ends stays untouched.
struct CorrectionModel
{
    // Mirrors the engine's factor, target and per-sample coefficient; applied is the factor the
    // last block ended on.
    float matchGain, matchTarget, matchCoeff;
    float applied;

    // While running, the factor glides towards the target by coeff^n and the block ramps from
    // applied to it. Otherwise the block ramps to unity while matchGain stays put, which is how a
    // paused factor is kept.
    void apply (juce::AudioBuffer<float>& block, bool running)
    {
        const int n = block.getNumSamples();
        const float g0 = applied;
        float g1 = 1.0f;
        if (running)
            g1 = matchGain = matchTarget + (matchGain - matchTarget) * std::pow (matchCoeff, static_cast<float> (n));

        // Inside the dead band at both ends the block is left alone, and applied snaps to exactly
        // 1.
        if (std::abs (g0 - 1.0f) <= 0.001f && std::abs (g1 - 1.0f) <= 0.001f)
        {
            applied = 1.0f;
            return;
        }

        // Example: g0 1.4 and g1 1.0 over 512 samples give a step of -0.4 / 512 = -0.00078125 per
        // sample.
        const float step = (g1 - g0) / static_cast<float> (n);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            float g = g0;
            for (int i = 0; i < n; ++i)
            {
                // The gain is accumulated by repeated addition of step. The engine must step the
                // same way to pass the bit-exact comparison below.
                block.setSample (ch, i, g0 == g1 ? block.getSample (ch, i) * g0 : block.getSample (ch, i) * g);
                g += step;
            }
        }
        // The next block's ramp starts where this one ended.
        applied = g1;
    }
};
} // namespace

TEST (GainMatch, StoppingResumingAndTurningNeutralGlideOverOneBlock)
{
    // From block 4 on something stops the correction; in the resume case it
    // starts again at block 8. The reference engine never corrects, so its
    // output is the stage's own, which the model then corrects.
    struct Case
    {
        const char* name;
        // Edits the block's parameters according to the block index, from block 4 on.
        std::function<void (KelvoProcessor&, KelvoProcessor::BlockParameters&, int block)> change;
        // Only the case that returns impact and tone to 0 should ever make the engine neutral.
        bool stopsTheStage;
    };

    const auto shaped = shapedBlock (60.0f, -30.0f);
    const Case cases[] = {
        { "switched off", [] (KelvoProcessor&, auto& p, int b) { p.gainMatch = b < 4; }, false },
        { "switched off and on again", [] (KelvoProcessor&, auto& p, int b) { p.gainMatch = b < 4 || b >= 8; }, false },
        { "Impact audition", [] (KelvoProcessor&, auto& p, int b) { p.audition = b < 4 ? KelvoProcessor::full : KelvoProcessor::impactOnly; }, false },
        { "Delta audition and back", [] (KelvoProcessor&, auto& p, int b) { p.audition = b < 4 || b >= 8 ? KelvoProcessor::full : KelvoProcessor::delta; }, false },
        { "impact and tone back to 0", [] (KelvoProcessor&, auto& p, int b) { if (b >= 4) p.impact = p.tone = 0.0f; }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KelvoProcessor engine, reference;
        prepared (engine);
        prepared (reference);
        // Gain 1.4 with target 1.6 makes the correction active and still gliding from the first
        // block.
        KelvoProcessorProbe (engine).matchGain() = KelvoProcessorProbe (engine).matchApplied() = 1.4f;
        KelvoProcessorProbe (engine).matchTarget() = 1.6f;
        // The model starts from the same state and uses the engine's own coefficient, so their
        // results can match bit for bit.
        CorrectionModel model { 1.4f, 1.6f, KelvoProcessorProbe (engine).matchCoeff(), 1.4f };

        // Long enough for the stage's smoothed gain to come home after
        // impact and tone return to 0: until then the stage, and with it the
        // gain match, keeps running.
        constexpr int numBlocks = 64;
        // 64 × 512 = 32768 samples, about 0.68 s of kick and bass.
        const auto input = kickAndBass (fs, static_cast<double> (numBlocks * blockSize) / fs);
        int firstNeutral = -1;

        for (int b = 0; b < numBlocks; ++b)
        {
            SCOPED_TRACE ("block " + std::to_string (b));
            auto params = shaped;
            c.change (engine, params, b);
            engine.setBlockParameters (params);
            reference.setBlockParameters (matching (params, false));

            // Neutrality is read after the new parameters are set and before the block is
            // processed, as the engine sees it for this block.
            const bool neutral = engine.isNeutral();
            if (neutral && firstNeutral < 0)
                firstNeutral = b;

            // The conditions under which the model expects the gain match to run: switched on,
            // full audition, and the stage not neutral.
            const bool running = params.gainMatch && params.audition == KelvoProcessor::full && ! neutral;

            juce::AudioBuffer<float> actual (2, blockSize), expected (2, blockSize);
            for (int ch = 0; ch < 2; ++ch)
            {
                actual.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);
                expected.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);
            }

            engine.process (actual, blockSize);
            reference.process (expected, blockSize);
            // The model corrects the reference's uncorrected output to predict the engine's
            // output.
            model.apply (expected, running);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " sample " << i;

            // The applied factor must also agree, so the next block's ramp starts from the same
            // value.
            EXPECT_EQ (KelvoProcessorProbe (engine).matchApplied(), model.applied);

            // The block after the glide back is the input again, bit for bit.
            if (c.stopsTheStage && firstNeutral >= 0 && b > firstNeutral)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_EQ (actual.getSample (ch, i), input.getSample (ch, b * blockSize + i));
            }
        }

        EXPECT_EQ (KelvoProcessorProbe (engine).matchApplied(), model.applied);
        // A neutral block must appear exactly in the case that stops the stage.
        EXPECT_EQ (firstNeutral >= 0, c.stopsTheStage);
        EXPECT_NE (KelvoProcessorProbe (engine).matchGain(), 1.0f) << "the factor is kept while paused";
    }
}
