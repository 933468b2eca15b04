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

// Takes the signal by value and runs a freshly prepared engine over it with gain match off. The
// returned copy therefore shows the stage's effect alone.
juce::AudioBuffer<float> processed (juce::AudioBuffer<float> signal, const KelvoProcessor::BlockParameters& block)
{
    KelvoProcessor engine;
    engine.prepare (fs, blockSize);
    auto withoutMatch = block;
    withoutMatch.gainMatch = false;
    runEngine (engine, signal, blockSize, withoutMatch);
    return signal;
}

float decibels (float gain) { return 20.0f * std::log10 (gain); }
} // namespace

TEST (ImpactToneStage, GainLaw)
{
    struct Case { float percent; float dB; };
    // The pairs follow dB = 15 · sign · (percent / 100)². For example, 50 % gives 15 × 0.25 = 3.75
    // dB, and 2 % gives 15 × 0.0004 = 0.006 dB.
    const Case cases[] = { { -100, -15 }, { -50, -3.75f }, { 0, 0 }, { 2, 0.006f }, { 50, 3.75f }, { 100, 15 } };

    // The engine is never prepared; setting the block parameters is enough for the probe to report
    // both gains.
    KelvoProcessor engine;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        engine.setBlockParameters (shapedBlock (c.percent, -c.percent));
        EXPECT_NEAR (decibels (KelvoProcessorProbe (engine).impactGain()), c.dB, 1.0e-4f);
        EXPECT_NEAR (decibels (KelvoProcessorProbe (engine).toneGain()), -c.dB, 1.0e-4f);
    }

    // 10^(3.75 / 20) ≈ 1.5399, the linear form of +3.75 dB.
    EXPECT_NEAR (KelvoProcessor::shapeGain (50.0f), 1.5399f, 1.0e-4f);
}

TEST (ImpactToneStage, NeutralOnlyNearZeroAndInFullAudition)
{
    struct Case { float impact, tone; int audition; bool neutral; };
    // Amounts of 2 still count as neutral while 3 does not, and any audition other than full is
    // never neutral.
    const Case cases[] = {
        { 0, 0, KelvoProcessor::full, true },     { 2, -2, KelvoProcessor::full, true },
        { 3, 0, KelvoProcessor::full, false },    { 0, -3, KelvoProcessor::full, false },
        { 0, 0, KelvoProcessor::delta, false },   { 0, 0, KelvoProcessor::impactOnly, false },
        { 0, 0, KelvoProcessor::toneOnly, false },
    };

    KelvoProcessor engine;
    for (const auto& c : cases)
    {
        engine.setBlockParameters (shapedBlock (c.impact, c.tone, c.audition));
        EXPECT_EQ (engine.isNeutral(), c.neutral) << c.impact << " " << c.tone << " " << c.audition;
    }
}

TEST (ImpactToneStage, TurningNeutralWaitsForTheSmoothedGainToComeHome)
{
    // Impact and tone jump back to 0 while the stage still holds the low band
    // away from unity; skipping the stage right then would step the output
    // by the whole remaining gain.
    struct Case { float impact, tone; };
    // The cases include full boost and cut of both controls, so the smoothed gain starts far from
    // unity.
    const Case cases[] = { { 60, -30 }, { 100, 100 }, { -100, 40 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.impact) + " " + std::to_string (c.tone));
        KelvoProcessor engine;
        engine.prepare (fs, blockSize);

        constexpr int shapedBlocks = 8, numBlocks = 80;
        const auto input = kickAndBass (fs, static_cast<double> (numBlocks * blockSize) / fs);
        auto output = input;
        int firstNeutral = -1;

        for (int b = 0; b < numBlocks; ++b)
        {
            auto block = b < shapedBlocks ? shapedBlock (c.impact, c.tone) : shapedBlock (0.0f, 0.0f);
            block.gainMatch = false;
            engine.setBlockParameters (block);
            if (engine.isNeutral() && firstNeutral < 0)
                firstNeutral = b;

            // The view aliases output's channel pointers at offset b × blockSize, so the engine
            // writes its result into output in place.
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
            engine.process (view, blockSize);
        }

        // The first eight blocks are shaped; neutrality must arrive later than the first block
        // with impact and tone back at 0.
        ASSERT_GT (firstNeutral, shapedBlocks) << "the stage kept running while its gain settled";

        // The last sample the stage shaped differs from the input by less
        // than a thousandth of the signal's peak, so the switch to plain
        // pass-through cannot be heard.
        const int last = firstNeutral * blockSize - 1;
        // The peak covers all channels and is the scale for the audibility bound below.
        const float peak = input.getMagnitude (0, input.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (std::abs (output.getSample (ch, last) - input.getSample (ch, last)), 1.0e-3f * peak);

        // From the first neutral block on, channel 0 must equal the input exactly.
        for (int i = firstNeutral * blockSize; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
    }
}

TEST (ImpactToneStage, FocusSetsTheSensitivity)
{
    // The three points fit sensitivity = 2 + 4 · focus.
    EXPECT_EQ (KelvoProcessor::sensitivity (0.0f), 2.0f);
    EXPECT_EQ (KelvoProcessor::sensitivity (0.5f), 4.0f);
    EXPECT_EQ (KelvoProcessor::sensitivity (1.0f), 6.0f);

    KelvoProcessor engine;
    auto block = neutralBlock();
    block.focus = 70.0f;
    engine.setBlockParameters (block);
    // Focus is given in percent and stored as a fraction: 70 becomes 0.7.
    EXPECT_FLOAT_EQ (KelvoProcessorProbe (engine).focusAmount(), 0.7f);
}

TEST (ImpactToneStage, TransientRatioAndFocusSetTheAttack)
{
    // Every band's followers are held still (coefficients of 1) at a fast
    // envelope that stands a given ratio above the slow one: (fast - slow) /
    // slow. The detector level then settles on the strongest band's transient
    // amount, ratio times sensitivity up to 1, which at the impact frequency
    // counts fully; 0.5 and above is a full attack.
    struct Case { float focus, ratio, level; };
    const Case cases[] = {
        { 0, 0.5f, 1.0f },      // a ratio of 0.5 at focus 0 is a full attack
        { 0, 0.25f, 0.5f },
        { 0, 0.125f, 0.25f },
        { 50, 0.125f, 0.5f },
        { 100, 0.125f, 0.75f },
        { 100, 0.25f, 1.0f },
        { 100, 0.0f, 0.0f },
    };

    // The scalar kernel and the fastest kernel must reach the same detector level.
    for (const bool simd : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (simd ? "fast path" : "scalar path") + ", focus " + juce::String (c.focus)
                          + ", ratio " + juce::String (c.ratio));
            KelvoProcessor engine;
            engine.setKernel (simd ? KelvoProcessor::fastestKernel() : KelvoProcessor::Kernel::scalar);
            engine.prepare (fs, blockSize);
            // The slow follower is held at 0.5 and the fast one at 0.5 · (1 + ratio), so (fast -
            // slow) / slow equals ratio. For example, ratio 0.25 gives 0.625.
            KelvoProcessorProbe (engine).holdFollowers (0.5f * (1.0f + c.ratio), 0.5f);

            // Half a second is fifty of the detector's time constants.
            auto settings = shapedBlock (0.0f, 0.0f, KelvoProcessor::impactOnly);
            settings.focus = c.focus;
            // fs / 2 is 24000 samples of silence. The held followers, not the input, drive the
            // detector. Example: focus 50 gives sensitivity 4, and 0.125 × 4 = 0.5.
            juce::AudioBuffer<float> silence (2, static_cast<int> (fs / 2));
            silence.clear();
            runEngine (engine, silence, blockSize, settings);

            EXPECT_NEAR (KelvoProcessorProbe (engine).detectorLevel()[0], c.level, 1.0e-4f);
            EXPECT_NEAR (KelvoProcessorProbe (engine).detectorLevel()[1], c.level, 1.0e-4f);
        }
}

TEST (ImpactToneStage, BandWeights)
{
    // Per-band weights for focus frequencies of 60 Hz and 200 Hz. No listed weight is below 0.5,
    // and at 60 Hz band 3 reaches 1.
    const float at60[] = { 0.5833f, 0.7f, 0.8333f, 1.0f, 0.8f, 0.5667f, 0.5f, 0.5f };
    const float at200[] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.515f, 0.615f };

    for (int b = 0; b < KelvoProcessor::numBands; ++b)
    {
        const float f = KelvoProcessor::bandCentres[static_cast<size_t> (b)];
        EXPECT_NEAR (KelvoProcessor::bandWeight (f, 60.0f), at60[b], 1.0e-4f) << "band " << b;
        EXPECT_NEAR (KelvoProcessor::bandWeight (f, 200.0f), at200[b], 1.0e-4f) << "band " << b;
    }
}

TEST (ImpactToneStage, TargetGainBetweenToneAndImpactWithinLimits)
{
    struct Case { const char* name; float D, impact, tone, gain; };
    // When impact is above tone, the blend is linear in D: 1 + (2 - 1) × 0.25 = 1.25. Below tone
    // it uses sqrt(D): 1 + (0.17783 - 1) × 0.5 ≈ 0.5889. Results are held within 0.18 to 5.6.
    const Case cases[] = {
        { "sustain takes the tone gain", 0.0f, 1.0f, 1.5399f, 1.5399f },
        { "attack takes the impact gain", 1.0f, 1.0f, 1.5399f, 1.0f },
        { "a boost follows D", 0.25f, 2.0f, 1.0f, 1.25f },
        { "a cut follows sqrt(D)", 0.25f, 0.17783f, 1.0f, 0.58891f },
        { "+15 dB is held at 5.6", 1.0f, 5.6234f, 1.0f, 5.6f },
        { "-15 dB is held at 0.18", 0.0f, 1.0f, 0.17783f, 0.18f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (KelvoProcessor::targetGain (c.D, c.impact, c.tone), c.gain, 1.0e-4f) << c.name;
}

TEST (ImpactToneStage, SmoothedGainStaysWithinTheLimits)
{
    struct Case { float impact, tone; };
    for (const auto& c : { Case { 100, 0 }, Case { 0, -100 }, Case { 100, -100 }, Case { -100, 100 } })
    {
        KelvoProcessor engine;
        engine.prepare (fs, blockSize);
        auto signal = kickAndBass (fs, 2.0);
        // The starting values lie outside the expected range, so the first reading replaces both.
        float lowest = 10.0f, highest = 0.0f;

        // The callback records both channels' smoothed gain on each block and returns that block's
        // settings.
        runEngine (engine, signal, blockSize, [&] (int)
        {
            lowest = std::min ({ lowest, KelvoProcessorProbe (engine).smoothedGain()[0], KelvoProcessorProbe (engine).smoothedGain()[1] });
            highest = std::max ({ highest, KelvoProcessorProbe (engine).smoothedGain()[0], KelvoProcessorProbe (engine).smoothedGain()[1] });
            return shapedBlock (c.impact, c.tone);
        });

        EXPECT_GE (lowest, KelvoProcessor::minLowGain) << c.impact << "/" << c.tone;
        EXPECT_LE (highest, KelvoProcessor::maxLowGain) << c.impact << "/" << c.tone;
    }
}

TEST (ImpactToneStage, AttacksRaiseTheLowBandWhenImpactIsUp)
{
    KelvoProcessor engine;
    engine.prepare (fs, blockSize);
    auto signal = kickAndBass (fs, 1.0);
    float highest = 0.0f;
    // Blocks of 64 samples sample the smoothed gain eight times as often, so a short peak after a
    // kick is caught. A gain of 3.0 is about +9.5 dB.
    runEngine (engine, signal, 64, [&] (int)
    {
        highest = std::max (highest, KelvoProcessorProbe (engine).smoothedGain()[0]);
        return shapedBlock (100.0f, 0.0f);
    });

    EXPECT_GT (highest, 3.0f) << "a kick should drive the gain well towards +15 dB";
    EXPECT_GT (KelvoProcessorProbe (engine).detectorLevel()[0], 0.0f);
}

TEST (ImpactToneStage, ImpactAndToneAuditionsAddUpToTheLowBand)
{
    const auto input = kickAndBass (fs, 1.0);
    // Impact and tone are set differently, so the split cannot match the low band just by having
    // equal gains.
    const auto attack = processed (input, shapedBlock (40.0f, -20.0f, KelvoProcessor::impactOnly));
    const auto body = processed (input, shapedBlock (40.0f, -20.0f, KelvoProcessor::toneOnly));

    // The low band itself, from JUCE's crossover tuned like the engine's.
    juce::dsp::LinkwitzRileyFilter<float> splitter;
    splitter.prepare ({ fs, static_cast<juce::uint32> (blockSize), 2 });
    splitter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    // The split point here is 120 Hz.
    splitter.setCutoffFrequency (120.0f);
    auto low = input;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < low.getNumSamples(); ++i)
            low.setSample (ch, i, splitter.processSample (ch, low.getSample (ch, i)));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (attack.getSample (ch, i) + body.getSample (ch, i), low.getSample (ch, i), 1.0e-6f)
                << ch << ":" << i;
}

TEST (ImpactToneStage, DeltaWithUnityGainsIsSilence)
{
    // With both gains at unity the delta output must be exactly zero, not merely small.
    const auto out = processed (kickAndBass (fs, 1.0), shapedBlock (0.0f, 0.0f, KelvoProcessor::delta));

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (out.getMagnitude (ch, 0, out.getNumSamples()), 0.0f);
}

TEST (ImpactToneStage, ChannelsAreIndependent)
{
    // Only the left channel changes between the two runs: the right output
    // must not move by a single bit.
    auto withKick = sine (fs, 1.0, 80.0, 0.3f);
    auto withoutKick = withKick;
    // Only channel 0 of the kick is copied in, replacing the left sine in one of the two runs.
    const auto kick = kickAndBass (fs, 1.0, 1);
    withKick.copyFrom (0, 0, kick, 0, 0, kick.getNumSamples());

    const auto a = processed (withKick, shapedBlock (80.0f, -30.0f));
    const auto b = processed (withoutKick, shapedBlock (80.0f, -30.0f));

    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i)) << i;
}

TEST (ImpactToneStage, MonoLeavesTheSecondChannelsStateAlone)
{
    KelvoProcessor engine;
    engine.prepare (fs, blockSize);
    auto mono = kickAndBass (fs, 0.5, 1);
    // A buffer with one channel must leave the second channel's gain, detector, filters and
    // followers at their starting values.
    runEngine (engine, mono, blockSize, shapedBlock (60.0f, -40.0f));

    EXPECT_NE (KelvoProcessorProbe (engine).smoothedGain()[0], 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).smoothedGain()[1], 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).detectorLevel()[1], 0.0f);
    for (int b = 0; b < KelvoProcessor::numBands; ++b)
    {
        EXPECT_EQ (KelvoProcessorProbe (engine).bandFilters()[1][b].z1, 0.0f);
        EXPECT_EQ (KelvoProcessorProbe (engine).fastFollowers()[1][b].state, 0.0f);
    }
}

TEST (ImpactToneStage, HighBandPassesUntouchedInFull)
{
    // Content far above the crossover is not changed by the low-band gain.
    const auto input = sine (fs, 1.0, 5000.0, 0.5f);
    const auto out = processed (input, shapedBlock (100.0f, 100.0f));

    // Skipping the first 40 blocks (20480 samples) leaves time for the stage to settle. The 2e-3
    // tolerance allows for what the crossover leaves near 5 kHz.
    for (int i = blockSize * 40; i < input.getNumSamples(); ++i)
        ASSERT_NEAR (out.getSample (0, i), input.getSample (0, i), 2.0e-3f) << i;
}

TEST (ImpactToneStage, NoSubnormalOutput)
{
    // Without flush-to-zero (the processor normally sets it) the stage must
    // still never hand out a subnormal sample.
    juce::AudioBuffer<float> tiny (2, 4096);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < tiny.getNumSamples(); ++i)
            tiny.setSample (ch, i, (i % 3 == 0 ? 1.0e-39f : -2.0e-40f));

    // The loop runs every audition value from 0 through 3.
    for (const int audition : { 0, 1, 2, 3 })
    {
        const auto out = processed (tiny, shapedBlock (50.0f, -50.0f, audition));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_NE (std::fpclassify (out.getSample (ch, i)), FP_SUBNORMAL) << audition << " " << i;
    }
}
