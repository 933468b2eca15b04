#include "EngineHarness.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace kelvo::test;

namespace
{
constexpr double fs = 48000.0;
constexpr int blockSize = 512;
constexpr int windowBlocks = 375; // 4 s of stereo at 48 kHz in 512-sample blocks

struct Sums
{
    double in, out;
    int32_t count;
    bool operator== (const Sums& o) const { return in == o.in && out == o.out && count == o.count; }
};

Sums sums (const KelvoProcessor& e) { return { e.matchInEnergy, e.matchOutEnergy, e.matchSampleCount }; }

KelvoProcessor& prepared (KelvoProcessor& engine)
{
    engine.prepare (fs, blockSize);
    return engine;
}

// Processes one block of the given signal level through the engine.
void processBlock (KelvoProcessor& engine, const KelvoProcessor::BlockParameters& p, float level = 0.3f)
{
    auto block = sine (fs, static_cast<double> (blockSize) / fs, 70.0, level);
    engine.setBlockParameters (p);
    engine.process (block, blockSize);
}

// One shaped block of a 70 Hz sine through an engine and through a
// reference, returned in that order.
std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>> processBoth (KelvoProcessor& engine, KelvoProcessor& reference)
{
    auto corrected = sine (fs, blockSize / fs, 70.0, 0.3f);
    auto plain = corrected;
    engine.setBlockParameters (shapedBlock (60.0f, 0.0f));
    reference.setBlockParameters (shapedBlock (60.0f, 0.0f));
    engine.process (corrected, blockSize);
    reference.process (plain, blockSize);
    return { corrected, plain };
}
} // namespace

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
        for (int i = 0; i < 10; ++i)
            processBlock (engine, shapedBlock (60.0f, 0.0f));
        engine.matchGain = 1.3f;
        const auto before = sums (engine);
        ASSERT_GT (before.count, 0);

        engine.gainMatchEnabled = c.enabled;
        for (int i = 0; i < 10; ++i)
            processBlock (engine, shapedBlock (60.0f, 0.0f, c.audition));

        EXPECT_TRUE (sums (engine) == before);
        EXPECT_EQ (engine.matchGain, 1.3f) << "the factor is kept, not reset";
    }
}

TEST (GainMatch, WindowClosesAfterFourSecondsOfEveryChannel)
{
    KelvoProcessor engine;
    prepared (engine);

    for (int i = 1; i < windowBlocks; ++i)
        processBlock (engine, shapedBlock (60.0f, 0.0f));
    EXPECT_EQ (engine.matchSampleCount, (windowBlocks - 1) * blockSize * 2);
    EXPECT_EQ (engine.matchTarget, 1.0f);

    processBlock (engine, shapedBlock (60.0f, 0.0f));
    EXPECT_EQ (engine.matchSampleCount, 0);
    EXPECT_EQ (engine.matchInEnergy, 0.0);
    EXPECT_NE (engine.matchTarget, 1.0f) << "the closed window set a new target";
}

TEST (GainMatch, RatioIsLimitedToAFactorOfTwo)
{
    struct Case { double ratio; float target; };
    for (const auto& c : { Case { 3.0, 2.0f }, Case { 0.2, 0.5f }, Case { 1.5, 1.5f } })
    {
        KelvoProcessor engine;
        prepared (engine);
        // One block short of a window, with energies giving the wanted ratio;
        // the last block adds next to nothing.
        const int32_t window = windowBlocks * blockSize * 2;
        engine.matchSampleCount = window - blockSize * 2;
        engine.matchOutEnergy = 1.0e3;
        engine.matchInEnergy = 1.0e3 * c.ratio * c.ratio;

        processBlock (engine, shapedBlock (60.0f, 0.0f), 1.0e-6f);

        EXPECT_NEAR (engine.matchTarget, c.target, 1.0e-5f) << c.ratio;
    }
}

TEST (GainMatch, QuietWindowsLeaveTheFactorAlone)
{
    KelvoProcessor engine;
    prepared (engine);

    for (int i = 0; i < windowBlocks; ++i)
        processBlock (engine, shapedBlock (60.0f, 0.0f), 5.0e-5f);

    EXPECT_EQ (engine.matchSampleCount, 0) << "the window closed";
    EXPECT_EQ (engine.matchTarget, 1.0f);
    EXPECT_EQ (engine.matchGain, 1.0f);
}

TEST (GainMatch, GlidesTowardsTheTargetWithATwoSecondTimeConstant)
{
    KelvoProcessor engine;
    prepared (engine);
    engine.matchTarget = 2.0f;

    processBlock (engine, shapedBlock (60.0f, 0.0f));
    const float afterOne = engine.matchGain;
    EXPECT_NEAR (afterOne, 2.0f - std::pow (engine.matchCoeff, 512.0f), 1.0e-6f);

    for (int i = 1; i < 188; ++i) // about two seconds
        processBlock (engine, shapedBlock (60.0f, 0.0f));
    EXPECT_NEAR (engine.matchGain, 2.0f - std::exp (-1.0f), 0.01f);
}

TEST (GainMatch, CorrectionIsRampedAcrossTheBlock)
{
    KelvoProcessor engine, reference;
    prepared (engine).gainMatchEnabled = true;
    prepared (reference).gainMatchEnabled = false;
    engine.matchGain = 1.5f;
    engine.matchTarget = 1.0f;

    const auto [corrected, plain] = processBoth (engine, reference);

    const float g1 = engine.matchGain;
    EXPECT_LT (g1, 1.5f);
    for (int i = 0; i < blockSize; i += 37)
    {
        const float g = 1.5f + (g1 - 1.5f) * static_cast<float> (i) / blockSize;
        EXPECT_NEAR (corrected.getSample (0, i), plain.getSample (0, i) * g, 1.0e-5f) << i;
        EXPECT_NEAR (corrected.getSample (1, i), plain.getSample (1, i) * g, 1.0e-5f) << i;
    }
}

TEST (GainMatch, DeadBandAroundUnity)
{
    struct Case { float gain; bool multiplied; };
    for (const auto& c : { Case { 1.0005f, false }, Case { 1.002f, true } })
    {
        KelvoProcessor engine, reference;
        prepared (engine);
        prepared (reference).gainMatchEnabled = false;
        engine.matchGain = engine.matchTarget = c.gain;

        const auto [corrected, plain] = processBoth (engine, reference);

        for (int ch = 0; ch < 2; ++ch)
        {
            const bool same = corrected.getSample (ch, 100) == plain.getSample (ch, 100);
            EXPECT_EQ (same, ! c.multiplied) << c.gain << " channel " << ch;
        }
    }
}

TEST (GainMatch, PreparationResetsTheFactor)
{
    KelvoProcessor engine;
    prepared (engine);
    engine.matchGain = 1.7f;
    engine.matchTarget = 1.9f;
    engine.matchSampleCount = 1234;

    prepared (engine);

    EXPECT_EQ (engine.matchGain, 1.0f);
    EXPECT_EQ (engine.matchTarget, 1.0f);
    EXPECT_EQ (engine.matchSampleCount, 0);
}
