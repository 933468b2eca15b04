// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineHarness.h"
#include "support/KelvoProcessorProbe.h"
#include "ParamSmoother.h"
#include "SmoothingPower.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace kelvo::test;

namespace
{
// Recovers the angular frequency a band-pass section was designed for, from
// alpha = sin(w) / (2 Q) with Q = 3 (well conditioned at low frequencies).
double designedOmega (const BandFilter& f)
{
    // From b0 = alpha / (1 + alpha) it follows that alpha = b0 / (1 - b0). For band 0 at 48 kHz,
    // b0 of about 0.00076300 gives back 0.00076358.
    const double alpha = f.b0 / (1.0 - f.b0);
    // Here sin(w) = 2 Q alpha = 6 alpha. asin only returns w between 0 and pi/2, so the next line
    // settles the upper quadrant.
    const double w = std::asin (6.0 * alpha);
    // Above pi/2, cos(w) is negative and a1 turns positive.
    return f.a1 > 0.0f ? pi - w : w; // a1 = -2 cos(w) / a0 tells the quadrant
}

// True only when every channel's band-filter memories, both followers' states, the smoothed gains
// of channels 0 and 1 and all match-gain fields hold their reset values. The detector level is
// left out because preparation keeps it.
bool stateIsClear (const KelvoProcessor& engine)
{
    // Walks every channel the engine holds, not just the two a test feeds, so no slot can keep old
    // state.
    for (int ch = 0; ch < KelvoProcessor::maxChannels; ++ch)
        for (int b = 0; b < KelvoProcessor::numBands; ++b)
            if (KelvoProcessorProbe (engine).bandFilters()[ch][b].z1 != 0.0f || KelvoProcessorProbe (engine).bandFilters()[ch][b].z2 != 0.0f
                || KelvoProcessorProbe (engine).fastFollowers()[ch][b].state != 0.0f || KelvoProcessorProbe (engine).slowFollowers()[ch][b].state != 0.0f)
                return false;

    // Exact comparisons: a reset must store these values exactly, not merely come close.
    return KelvoProcessorProbe (engine).smoothedGain()[0] == 1.0f && KelvoProcessorProbe (engine).smoothedGain()[1] == 1.0f && KelvoProcessorProbe (engine).matchGain() == 1.0f
        && KelvoProcessorProbe (engine).matchTarget() == 1.0f && KelvoProcessorProbe (engine).matchInEnergy() == 0.0 && KelvoProcessorProbe (engine).matchOutEnergy() == 0.0
        && KelvoProcessorProbe (engine).matchSampleCount() == 0;
}
} // namespace

// Values a constructed but unprepared engine holds, with no band centres and an empty low buffer
// until prepare() runs.
TEST (EnginePreparation, ConstructedValues)
{
    const KelvoProcessor engine;

    EXPECT_TRUE (KelvoProcessorProbe (engine).gainMatchOn());
    EXPECT_EQ (KelvoProcessorProbe (engine).sampleRate(), 44100.0);
    EXPECT_EQ (KelvoProcessorProbe (engine).crossoverFreq(), 120.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).matchGain(), 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).impactGain(), 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).toneGain(), 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).focusAmount(), 0.5f);
    EXPECT_EQ (KelvoProcessorProbe (engine).auditionMode(), 0);
    EXPECT_EQ (KelvoProcessorProbe (engine).bandFilters()[1][7].b0, 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).bandFrequencies()[3], 0.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).lowBuffer().getNumSamples(), 0);
}

// prepare() at 48 kHz derives the smoothing, match and follower coefficients and designs every
// band filter from its centre frequency.
TEST (EnginePreparation, CoefficientsAt48k)
{
    KelvoProcessor engine;
    engine.prepare (48000.0, 512);

    EXPECT_NEAR (KelvoProcessorProbe (engine).gainRiseCoeff(), 0.998959, 1.0e-6);
    EXPECT_NEAR (KelvoProcessorProbe (engine).gainFallCoeff(), 0.999583, 1.0e-6);
    EXPECT_NEAR (KelvoProcessorProbe (engine).matchCoeff(), 0.9999896, 1.0e-7);
    EXPECT_EQ (KelvoProcessorProbe (engine).matchGain(), 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).smoothedGain()[0], 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (engine).smoothedGain()[1], 1.0f);

    const float expectedCentres[] = { 35, 42, 50, 60, 72, 86, 103, 123 };
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ (KelvoProcessorProbe (engine).bandFrequencies()[b], expectedCentres[b]);

    // Band 0, 35 Hz: w = 0.0045815, alpha = 0.00076358.
    const auto& band0 = KelvoProcessorProbe (engine).bandFilters()[0][0];
    // Worked: b0 = 0.00076358 / 1.00076358, which is about 0.00076300.
    const double alpha = 0.00076358;
    EXPECT_NEAR (band0.b0, alpha / (1 + alpha), 1.0e-8);
    // b1 = 0 and b2 = -b0 give the band-pass zeros at DC and at Nyquist.
    EXPECT_EQ (band0.b1, 0.0f);
    EXPECT_EQ (band0.b2, -band0.b0);
    EXPECT_NEAR (band0.a1, -2.0 * std::cos (0.0045815) / (1 + alpha), 1.0e-6);
    EXPECT_NEAR (band0.a2, (1 - alpha) / (1 + alpha), 1.0e-6);
    // Round trip: the recovered angle agrees with the design's angle to within 2e-6.
    EXPECT_NEAR (designedOmega (band0), 0.0045815, 2.0e-6);

    const auto& fast = KelvoProcessorProbe (engine).fastFollowers()[1][4];
    const auto& slow = KelvoProcessorProbe (engine).slowFollowers()[1][4];
    // Each follower coefficient is exp(-1 / (fs * time)): 0.3 ms attack and 5 ms release for the
    // fast one, 30 ms and 200 ms for the slow one.
    EXPECT_NEAR (fast.attack, std::exp (-1.0 / (48000 * 0.0003)), 1.0e-6);
    EXPECT_NEAR (fast.release, std::exp (-1.0 / (48000 * 0.005)), 1.0e-6);
    EXPECT_NEAR (slow.attack, std::exp (-1.0 / (48000 * 0.03)), 1.0e-6);
    EXPECT_NEAR (slow.release, std::exp (-1.0 / (48000 * 0.2)), 1.0e-6);
    // The follower keeps its own copy of the rate, which prepare() must update as well.
    EXPECT_EQ (KelvoProcessorProbe (fast).sampleRate(), 48000.0);
}

TEST (EnginePreparation, BandDesignFollowsTheSampleRate)
{
    struct Case { double fs; int band; double omega; };
    const Case cases[] = {
        { 44100.0, 7, 0.017525 },
        { 96000.0, 7, 0.0080503 },
        { 96000.0, 0, 2 * pi * 35 / 96000 },
        // Below twice the band's frequency the design stops at 0.49 fs.
        { 200.0, 7, 2 * pi * 98 / 200 },
    };

    KelvoProcessor engine;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fs) + " Hz, band " + juce::String (c.band));
        // One engine is re-prepared for each case, so prepare() must fully redesign the filters at
        // the new rate.
        engine.prepare (c.fs, 256);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (designedOmega (KelvoProcessorProbe (engine).bandFilters()[ch][c.band]), c.omega, 1.0e-6 + 1.0e-5 * c.omega);
        // The reported centre stays nominal even when the design is clamped. At 200 Hz band 7
        // reports 123 Hz while its filter sits at 98 Hz.
        EXPECT_EQ (KelvoProcessorProbe (engine).bandFrequencies()[c.band], KelvoProcessor::bandCentres[static_cast<size_t> (c.band)]);
    }
}

TEST (EnginePreparation, SmootherStepsPerBlock)
{
    // 48 kHz, 512-sample blocks: a 20 ms parameter covers 41.3 % of a jump
    // in one block (p = 0.5866), a 50 ms one 19.2 % (p = 0.8079).
    struct Case { float seconds; float p; };
    for (const auto& c : { Case { 0.02f, 0.5866f }, Case { 0.05f, 0.8079f } })
    {
        ParamSmoother smoother;
        SmoothingPower power;
        smoother.prepare (std::exp (-1.0f / (48000.0f * c.seconds)), 0.0f);
        smoother.target = 100.0f;
        // One block moves the value by 1 - coefficient^512 of the gap. For 20 ms that is exp(-512
        // / 960) = 0.5866 left, so current is 41.34.
        smoother.advance (512, power);
        EXPECT_NEAR (smoother.current, 100.0f * (1.0f - c.p), 0.01f);
    }

    ParamSmoother smoother;
    SmoothingPower power;
    smoother.prepare (0.5f, 3.0f);
    EXPECT_EQ (smoother.current, 3.0f);
    EXPECT_EQ (smoother.target, 3.0f);
    smoother.target = 7.0f;
    smoother.advance (0, power);
    EXPECT_EQ (smoother.current, 3.0f);
    smoother.advance (1, power);
    // With coefficient 0.5, one sample covers half the gap: 3 + (7 - 3) * 0.5 = 5.
    EXPECT_EQ (smoother.current, 5.0f);
}

TEST (EnginePreparation, SmoothingPowerFollowsBlockSizeAndCoefficient)
{
    // A host's block sizes and re-preparations at another rate: the kept
    // power is never stale, and is exactly std::pow's.
    const float at48k = std::exp (-1.0f / (48000.0f * 0.02f));
    const float at96k = std::exp (-1.0f / (96000.0f * 0.02f));
    const struct
    {
        float coefficient;
        int numSamples;
    } steps[] = { { at48k, 512 }, { at48k, 512 }, { at48k, 77 }, { at48k, 512 }, { at96k, 512 }, { at96k, 1 }, { 0.0f, 1 }, { 0.0f, 512 } };

    SmoothingPower power;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.coefficient) + " ^ " + juce::String (step.numSamples));
        // Exact equality: a kept power must be the same float that std::pow returns, not an
        // approximation of it.
        EXPECT_EQ (power (step.coefficient, step.numSamples), std::pow (step.coefficient, static_cast<float> (step.numSamples)));
    }

    // A block of 300 samples moves a smoother as far as 300 single steps:
    // 100 * (1 - exp (-300 / 960)) = 26.8384.
    ParamSmoother block, stepwise;
    block.prepare (at48k, 0.0f);
    stepwise.prepare (at48k, 0.0f);
    block.target = stepwise.target = 100.0f;
    block.advance (300, power);
    for (int i = 0; i < 300; ++i)
        stepwise.advanceBy (at48k);
    EXPECT_NEAR (block.current, 26.8384f, 1.0e-3f);
    EXPECT_NEAR (block.current, stepwise.current, 1.0e-3f);
}

TEST (EnginePreparation, RepreparingClearsStateWithoutReallocating)
{
    KelvoProcessor engine;
    engine.prepare (48000.0, 512);
    auto signal = kickAndBass (48000.0, 0.5);
    runEngine (engine, signal, 512, shapedBlock (60.0f, -40.0f));
    ASSERT_FALSE (stateIsClear (engine));

    // Saved before re-preparing so the test can show prepare() leaves the detector level as it
    // was.
    const float detector = KelvoProcessorProbe (engine).detectorLevel()[0];
    const auto* lowMemory = KelvoProcessorProbe (engine).lowBuffer().getReadPointer (0);
    const auto* highMemory = KelvoProcessorProbe (engine).highBuffer().getReadPointer (0);

    engine.prepare (48000.0, 512);

    EXPECT_TRUE (stateIsClear (engine));
    // Same pointers show an equal rate and block size reuse the existing buffers instead of
    // allocating new ones.
    EXPECT_EQ (KelvoProcessorProbe (engine).lowBuffer().getReadPointer (0), lowMemory);
    EXPECT_EQ (KelvoProcessorProbe (engine).highBuffer().getReadPointer (0), highMemory);
    EXPECT_EQ (KelvoProcessorProbe (engine).detectorLevel()[0], detector) << "the detector decays on its own";
}

TEST (EnginePreparation, ReadyAfterPrepareRepeatsTheSameOutput)
{
    // A second preparation must leave no trace of what ran before it. Both
    // engines run with subnormals flushed to zero, as the processor runs them.
    const juce::ScopedNoDenormals noDenormals;
    auto reference = kickAndBass (48000.0, 0.5);
    auto second = reference;

    KelvoProcessor fresh;
    fresh.prepare (48000.0, 256);
    runEngine (fresh, reference, 256, shapedBlock (60.0f, -40.0f));

    // Noise with other settings and the crossover moved to 200 Hz, then the
    // silence of a stopped transport: preparation keeps the detector level,
    // which the silence lets decay to zero.
    auto warmUpSettings = shapedBlock (-80.0f, 70.0f);
    // Raising range moves the crossover, as the assertion below confirms, so the second run tests
    // whether prepare() restores it.
    warmUpSettings.range = 200.0f;
    KelvoProcessor reused;
    reused.prepare (48000.0, 256);
    auto warmUp = whiteNoise (48000.0, 0.3);
    runEngine (reused, warmUp, 256, warmUpSettings);
    // One second of silence at 48 kHz, long enough for the detector to reach exactly zero in both
    // channels.
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    runEngine (reused, silence, 256, warmUpSettings);
    ASSERT_EQ (KelvoProcessorProbe (reused).crossoverFreq(), 200.0f);
    // A detector level above zero would carry into the second run and make the outputs differ for
    // a reason other than leftover state.
    ASSERT_EQ (KelvoProcessorProbe (reused).detectorLevel()[0], 0.0f);
    ASSERT_EQ (KelvoProcessorProbe (reused).detectorLevel()[1], 0.0f);

    reused.prepare (48000.0, 256);
    runEngine (reused, second, 256, shapedBlock (60.0f, -40.0f));

    // Bit-exact comparison: any state left over from before the second prepare() shows up as a
    // differing sample.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < reference.getNumSamples(); ++i)
            ASSERT_EQ (second.getSample (ch, i), reference.getSample (ch, i)) << ch << ":" << i;
}
