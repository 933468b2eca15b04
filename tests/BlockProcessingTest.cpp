#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
constexpr double fs = 48000.0;
constexpr int blockSize = 512;

// Feeds a whole signal through the processor in host-sized blocks; `between`
// runs before each block (automation).
void render (KelvoEngineProcessor& processor,
             juce::AudioBuffer<float>& signal,
             int hostBlock = blockSize,
             const std::function<void (int)>& between = {})
{
    juce::MidiBuffer midi;
    for (int start = 0, index = 0; start < signal.getNumSamples(); start += hostBlock, ++index)
    {
        if (between)
            between (index);
        const int n = juce::jmin (hostBlock, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
        processor.processBlock (block, midi);
    }
}

struct Prepared
{
    explicit Prepared (int maxBlock = blockSize, double rate = fs) { processor.prepareToPlay (rate, maxBlock); }
    KelvoEngineProcessor processor;
};

void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
} // namespace

TEST (BlockProcessing, NeutralSettingsPassAudioThroughBitExact)
{
    struct Case { const char* name; float impact, tone; };
    for (const auto& c : { Case { "defaults", 0, 0 }, Case { "within the neutral band", 2, -2 } })
    {
        SCOPED_TRACE (c.name);
        KelvoEngineProcessor processor;
        setPlain (processor, IDs::impact, c.impact);
        setPlain (processor, IDs::tone, c.tone);
        processor.prepareToPlay (fs, blockSize);

        auto signal = kickAndBass (fs, 1.0);
        signal.setSample (0, 100, 1.0e-40f); // subnormal input becomes zero
        auto expected = signal;
        expected.setSample (0, 100, 0.0f);

        render (processor, signal);

        expectIdentical (signal, expected);
        EXPECT_EQ (processor.inputLevel.load(), processor.outputLevel.load());
        EXPECT_EQ (processor.engine.smoothedGain[0], 1.0f);
        EXPECT_EQ (processor.engine.matchSampleCount, 0) << "the gain match did not run";
        EXPECT_EQ (processor.engine.bandFilters[0][3].z1, 0.0f) << "the detector did not run";
    }
}

TEST (BlockProcessing, NeutralBlocksFreezeTheEngineState)
{
    Prepared p;
    auto& processor = p.processor;
    setPlain (processor, IDs::impact, 60.0f);
    auto signal = kickAndBass (fs, 1.0);
    render (processor, signal);

    const auto matchCount = processor.engine.matchSampleCount;
    const auto gain = processor.engine.smoothedGain[0];
    const auto band = processor.engine.bandFilters[0][2].z2;
    setPlain (processor, IDs::impact, 0.0f);

    auto more = kickAndBass (fs, 1.0);
    render (processor, more, blockSize, [&] (int) {});
    // The smoothed impact needs a few blocks to fall inside the neutral band;
    // from then on nothing in the engine moves.
    const auto frozenCount = processor.engine.matchSampleCount;
    const auto frozenGain = processor.engine.smoothedGain[0];
    const auto frozenBand = processor.engine.bandFilters[0][2].z2;
    const auto frozenDetector = processor.engine.detectorLevel[0];
    auto evenMore = kickAndBass (fs, 0.5);
    render (processor, evenMore);

    EXPECT_EQ (processor.engine.matchSampleCount, frozenCount);
    EXPECT_EQ (processor.engine.smoothedGain[0], frozenGain);
    EXPECT_EQ (processor.engine.bandFilters[0][2].z2, frozenBand);
    EXPECT_EQ (processor.engine.detectorLevel[0], frozenDetector);
    EXPECT_NE (frozenCount, matchCount);
    EXPECT_NE (processor.engine.smoothedGain[0], gain);
    EXPECT_NE (processor.engine.bandFilters[0][2].z2, band);
}

TEST (BlockProcessing, MixZeroGivesTheDrySignalTimesBothGains)
{
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::mix, 0.0f);
    setPlain (processor, IDs::inputGain, -6.0f);
    setPlain (processor, IDs::outputGain, 3.5f);
    setPlain (processor, IDs::impact, 90.0f);
    setPlain (processor, IDs::tone, -70.0f);
    setPlain (processor, IDs::audition, 3.0f);
    processor.prepareToPlay (fs, blockSize);

    const auto input = kickAndBass (fs, 0.5);
    auto output = input;
    render (processor, output);

    const float gain = std::pow (10.0f, -6.0f / 20.0f) * std::pow (10.0f, 3.5f / 20.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (ch, i), input.getSample (ch, i) * gain, 1.0e-6f);
}

TEST (BlockProcessing, SmoothersStartAtThePresentValues)
{
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::inputGain, 6.0f);
    processor.prepareToPlay (fs, blockSize);

    juce::AudioBuffer<float> ones (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 0.25f, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (ones, midi);

    const float expected = 0.25f * std::pow (10.0f, 6.0f / 20.0f);
    EXPECT_FLOAT_EQ (ones.getSample (0, 0), expected);
    EXPECT_FLOAT_EQ (ones.getSample (1, blockSize - 1), expected);
}

TEST (BlockProcessing, InputGainStopsWithinAHundredthOfADecibel)
{
    // Decaying from 0.1 dB, the gain is applied until the smoothed value is
    // within 0.01 dB of 0, and from then on the block passes untouched.
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::inputGain, 0.1f);
    processor.prepareToPlay (fs, blockSize);
    setPlain (processor, IDs::inputGain, 0.0f);

    const auto coefficient = std::exp (-1.0f / (48000.0f * 0.02f));
    float smoothed = 0.1f;
    juce::MidiBuffer midi;

    for (int block = 0; block < 10; ++block)
    {
        const float p = std::pow (coefficient, static_cast<float> (blockSize));
        smoothed = p * smoothed;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, blockSize);
        processor.processBlock (buffer, midi);

        const float expected = smoothed > 0.01f ? 0.5f * std::pow (10.0f, smoothed / 20.0f) : 0.5f;
        EXPECT_FLOAT_EQ (buffer.getSample (0, 7), expected) << "block " << block;
    }
}

TEST (BlockProcessing, CrossoverMovesInTheFourthBlockAndStays)
{
    Prepared p;
    auto& processor = p.processor;
    setPlain (processor, IDs::range, 121.0f);
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 1; block <= 200; ++block)
    {
        silence.clear();
        processor.processBlock (silence, midi);
        if (block < 4)
            EXPECT_EQ (processor.engine.crossoverFreq, 120.0f) << "block " << block;
        else
            EXPECT_NEAR (processor.engine.crossoverFreq, 120.574f, 1.0e-3f) << "block " << block;
    }
    EXPECT_NEAR (processor.engine.crossoverLowpass.getCutoffFrequency(), 120.574f, 1.0e-3f);
}

TEST (BlockProcessing, PreparationTunesToTheLastCrossoverAndTheFirstBlockMovesIt)
{
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::range, 200.0f);
    processor.prepareToPlay (fs, blockSize);
    EXPECT_EQ (processor.engine.crossoverLowpass.getCutoffFrequency(), 120.0f);

    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.engine.crossoverFreq, 200.0f);
}

TEST (BlockProcessing, LongerBlocksThanPreparedGrowTheBuffersOnceAndSoundTheSame)
{
    // One processor prepared for 512 gets a 1024-sample block; another,
    // prepared for 1024, hears the same. Their outputs must not differ.
    const int sizes[] = { 512, 1024, 256, 1024, 300 };
    auto runWith = [&] (int prepared)
    {
        KelvoEngineProcessor processor;
        setPlain (processor, IDs::impact, 60.0f);
        setPlain (processor, IDs::mix, 80.0f);
        processor.prepareToPlay (fs, prepared);
        auto signal = kickAndBass (fs, 3116.0 / fs);
        juce::MidiBuffer midi;
        int start = 0;
        for (const int n : sizes)
        {
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, n);
            processor.processBlock (block, midi);
            start += n;
            if (prepared == 512 && n == 1024)
            {
                EXPECT_EQ (processor.engine.lowBuffer.getNumSamples(), 1024);
            }
        }
        return signal;
    };

    expectIdentical (runWith (512), runWith (1024));
}

TEST (BlockProcessing, MonoTouchesChannelZeroOnly)
{
    KelvoEngineProcessor processor;
    ASSERT_TRUE (useMonoLayout (processor));
    setPlain (processor, IDs::impact, 60.0f);
    processor.prepareToPlay (fs, blockSize);

    auto signal = kickAndBass (fs, 0.5, 1);
    render (processor, signal);

    EXPECT_NE (processor.engine.smoothedGain[0], 1.0f);
    EXPECT_EQ (processor.engine.smoothedGain[1], 1.0f);
    EXPECT_EQ (processor.engine.bandFilters[1][0].z1, 0.0f);
    EXPECT_EQ (processor.engine.slowFollowers[1][7].state, 0.0f);
}

TEST (BlockProcessing, EmptyBlocksStoreZeroLevels)
{
    Prepared p;
    auto& processor = p.processor;
    setPlain (processor, IDs::impact, 60.0f);
    juce::MidiBuffer midi;

    auto signal = kickAndBass (fs, 0.1);
    render (processor, signal);
    ASSERT_GT (processor.outputLevel.load(), 0.0f);

    juce::AudioBuffer<float> noSamples (2, 0);
    processor.processBlock (noSamples, midi);
    EXPECT_EQ (processor.inputLevel.load(), 0.0f);
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);

    render (processor, signal);
    juce::AudioBuffer<float> noChannels (0, blockSize);
    processor.processBlock (noChannels, midi);
    EXPECT_EQ (processor.inputLevel.load(), 0.0f);
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);
}

TEST (BlockProcessing, AuditionModesLeaveOutTheHighBand)
{
    for (const float audition : { 1.0f, 2.0f, 3.0f })
    {
        KelvoEngineProcessor processor;
        setPlain (processor, IDs::audition, audition);
        setPlain (processor, IDs::impact, 50.0f);
        processor.prepareToPlay (fs, blockSize);

        auto treble = sine (fs, 1.0, 6000.0, 0.5f);
        render (processor, treble);
        EXPECT_LT (treble.getMagnitude (0, 24000, 24000), 1.0e-3f) << "audition " << audition;
    }
}

TEST (BlockProcessing, OversamplingChangesNothing)
{
    auto runWith = [] (float oversampling)
    {
        KelvoEngineProcessor processor;
        setPlain (processor, IDs::oversampling, oversampling);
        setPlain (processor, IDs::impact, 60.0f);
        setPlain (processor, IDs::tone, -30.0f);
        processor.prepareToPlay (fs, blockSize);
        auto signal = kickAndBass (fs, 1.0);
        render (processor, signal);
        return signal;
    };

    const auto off = runWith (0.0f);
    expectIdentical (runWith (1.0f), off);
    expectIdentical (runWith (2.0f), off);
}

TEST (BlockProcessing, FiniteInputAfterNanAndInfinityGivesFiniteOutput)
{
    Prepared p;
    auto& processor = p.processor;
    setPlain (processor, IDs::impact, 60.0f);
    setPlain (processor, IDs::tone, -20.0f);
    auto warmUp = kickAndBass (fs, 0.5);
    render (processor, warmUp);

    juce::AudioBuffer<float> poisoned (2, blockSize);
    poisoned.clear();
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 20, std::numeric_limits<float>::infinity());
    juce::MidiBuffer midi;
    processor.processBlock (poisoned, midi);

    auto after = kickAndBass (fs, 1.0);
    render (processor, after);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < after.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (after.getSample (ch, i))) << ch << ":" << i;
    EXPECT_GT (after.getMagnitude (0, after.getNumSamples()), 0.1f) << "and not silent either";
}

TEST (BlockProcessing, GainMatchBringsTheLevelBackToTheInput)
{
    auto runWith = [] (bool gainMatch)
    {
        KelvoEngineProcessor processor;
        processor.engine.gainMatchEnabled = gainMatch;
        setPlain (processor, IDs::impact, 60.0f);
        processor.prepareToPlay (fs, blockSize);
        auto signal = kickAndBass (fs, 16.0);
        render (processor, signal);
        return signal;
    };

    const auto input = kickAndBass (fs, 16.0);
    const double inputDb = rmsDb (input, fs, 12.0, 16.0);
    const double matchedDb = rmsDb (runWith (true), fs, 12.0, 16.0);
    const double unmatchedDb = rmsDb (runWith (false), fs, 12.0, 16.0);

    EXPECT_NEAR (matchedDb, inputDb, 0.5);
    EXPECT_GT (unmatchedDb, inputDb + 1.0) << "impact +60 makes it clearly louder";
}
