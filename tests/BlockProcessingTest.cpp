// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessorFixture.h"
#include "support/KelvoProcessorProbe.h"
#include "support/TestSignals.h"

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
// The rate every test prepares at; LevelModel and the decay test below write it out again as 48000
// in their smoothing coefficients, so changing it here alone would leave them out of step.
constexpr double fs = 48000.0;
// Used both as the prepared maximum and as the default host block.
constexpr int blockSize = 512;

// Feeds a whole signal through the processor in host-sized blocks; `between`
// runs before each block (automation).
void render (KelvoEngineProcessor& processor,
             juce::AudioBuffer<float>& signal,
             int hostBlock = blockSize,
             const std::function<void (int)>& between = {})
{
    // One empty MIDI buffer is reused for every block; nothing here reads MIDI back.
    juce::MidiBuffer midi;
    // The last block is whatever is left: a 48000-sample signal in 512-sample blocks gives 93 full
    // blocks and a last one of 384.
    for (int start = 0, index = 0; start < signal.getNumSamples(); start += hostBlock, ++index)
    {
        // `between` runs before the block is processed, so a parameter it sets already applies to
        // the block with that index.
        if (between)
            between (index);
        const int n = juce::jmin (hostBlock, signal.getNumSamples() - start);
        // The view points into the signal's own channel data at an offset, so processing writes
        // its output in place and the caller reads the result from `signal` itself.
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
        processor.processBlock (block, midi);
    }
}

// The processor member is constructed before the constructor body runs, so prepareToPlay is called
// on a complete processor. Parameters set afterwards reach the engine as a change, not as its
// starting state.
struct Prepared
{
    explicit Prepared (int maxBlock = blockSize, double rate = fs) { processor.prepareToPlay (rate, maxBlock); }
    KelvoEngineProcessor processor;
};

// Samples must match exactly, with no tolerance. The ASSERT leaves the helper at the first
// mismatch, so one failure is reported, not thousands.
void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
} // namespace

// Impact and tone of 0, or within ±2, must leave the audio bit-exact. The engine state must stay
// untouched as well: unity gain, no gain-match samples counted, and an untouched band filter.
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
        // 1e-40 lies below the smallest normal float, so it is subnormal; the processor must hand
        // it back as zero, which is the one sample where `expected` differs from the input.
        signal.setSample (0, 100, 1.0e-40f); // subnormal input becomes zero
        auto expected = signal;
        expected.setSample (0, 100, 0.0f);

        render (processor, signal);

        expectIdentical (signal, expected);
        // The output equals the input except for a subnormal, which does not change a peak, so
        // both published levels must be equal.
        EXPECT_EQ (processor.inputLevel.load(), processor.outputLevel.load());
        EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).smoothedGain()[0], 1.0f);
        EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).matchSampleCount(), 0) << "the gain match did not run";
        EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).bandFilters()[0][3].z1, 0.0f) << "the detector did not run";
    }
}

// Moving impact from 60 back to 0 must first let the engine settle and then stop every part of it.
// A block inside the neutral band may not advance the gain match, the band filters or the
// detector.
TEST (BlockProcessing, NeutralBlocksFreezeTheEngineState)
{
    Prepared p;
    auto& processor = p.processor;
    setPlain (processor, IDs::impact, 60.0f);
    auto signal = kickAndBass (fs, 1.0);
    render (processor, signal);

    const auto matchCount = KelvoProcessorProbe (processor.getEngine()).matchSampleCount();
    const auto gain = KelvoProcessorProbe (processor.getEngine()).smoothedGain()[0];
    const auto band = KelvoProcessorProbe (processor.getEngine()).bandFilters()[0][2].z2;
    setPlain (processor, IDs::impact, 0.0f);

    auto more = kickAndBass (fs, 1.0);
    // The empty callback changes nothing; render behaves as it does with no callback.
    render (processor, more, blockSize, [&] (int) {});
    // The smoothed impact needs a few blocks to fall inside the neutral band;
    // from then on nothing in the engine moves.
    const auto frozenCount = KelvoProcessorProbe (processor.getEngine()).matchSampleCount();
    const auto frozenGain = KelvoProcessorProbe (processor.getEngine()).smoothedGain()[0];
    const auto frozenBand = KelvoProcessorProbe (processor.getEngine()).bandFilters()[0][2].z2;
    const auto frozenDetector = KelvoProcessorProbe (processor.getEngine()).detectorLevel()[0];
    auto evenMore = kickAndBass (fs, 0.5);
    render (processor, evenMore);

    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).matchSampleCount(), frozenCount);
    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).smoothedGain()[0], frozenGain);
    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).bandFilters()[0][2].z2, frozenBand);
    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).detectorLevel()[0], frozenDetector);
    // These three checks show that the state did move after impact went back to 0. Without them a
    // frozen engine could not be told from one that never ran.
    EXPECT_NE (frozenCount, matchCount);
    EXPECT_NE (KelvoProcessorProbe (processor.getEngine()).smoothedGain()[0], gain);
    EXPECT_NE (KelvoProcessorProbe (processor.getEngine()).bandFilters()[0][2].z2, band);
}

// At mix 0 only the two gains remain: impact, tone and audition must have no effect on the output.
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

    // Together the gains are 10^(-2.5/20) ≈ 0.750. Both were set before prepareToPlay, so no ramp
    // precedes them and one constant factor holds from sample 0.
    const float gain = std::pow (10.0f, -6.0f / 20.0f) * std::pow (10.0f, 3.5f / 20.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (ch, i), input.getSample (ch, i) * gain, 1.0e-6f);
}

// A gain set before preparation must apply from the first sample, not fade in from unity.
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

    // 0.25 × 10^(6/20) ≈ 0.499, expected on both the first and the last sample of the block.
    const float expected = 0.25f * std::pow (10.0f, 6.0f / 20.0f);
    EXPECT_FLOAT_EQ (ones.getSample (0, 0), expected);
    EXPECT_FLOAT_EQ (ones.getSample (1, blockSize - 1), expected);
}

TEST (BlockProcessing, InputGainStopsWithinAHundredthOfADecibel)
{
    // Decaying from 0.1 dB, the gain is applied until the smoothed value is
    // within 0.01 dB of 0, each block ramping from where the last one ended,
    // and from then on the block passes untouched.
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::inputGain, 0.1f);
    processor.prepareToPlay (fs, blockSize);
    setPlain (processor, IDs::inputGain, 0.0f);

    // Per-sample factor of a one-pole smoother with a 20 ms time constant at 48 kHz.
    const auto coefficient = std::exp (-1.0f / (48000.0f * 0.02f));
    float smoothed = 0.1f;
    float applied = std::pow (10.0f, smoothed / 20.0f);
    juce::MidiBuffer midi;
    int untouchedBlocks = 0;

    for (int block = 0; block < 10; ++block)
    {
        // Over 512 samples the factor is e^(-512/960) ≈ 0.587, so the smoothed dB value runs
        // 0.0587, 0.0344, 0.0202, 0.0118, then 0.0069 in the fifth block.
        const float p = std::pow (coefficient, static_cast<float> (blockSize));
        smoothed = p * smoothed;
        // At or below 0.01 dB the gain is exactly 1. In the trace above this first happens in
        // block 4, so blocks 5 to 9 pass untouched, which is more than the three required.
        const float gain = smoothed > 0.01f ? std::pow (10.0f, smoothed / 20.0f) : 1.0f;

        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, blockSize);
        processor.processBlock (buffer, midi);

        SCOPED_TRACE ("block " + std::to_string (block));
        // A block is left alone only when both ends of its ramp are unity. Block 4 still ramps,
        // from block 3's gain to 1.
        if (applied == 1.0f && gain == 1.0f)
        {
            ++untouchedBlocks;
            EXPECT_EQ (buffer.findMinMax (0, 0, blockSize), juce::Range<float> (0.5f, 0.5f));
        }
        else
        {
            EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.5f * applied);
            // The ramp starts at `applied` and grows by (gain − applied)/512 per sample, so its
            // last sample sits one step short of `gain`. The next block starts from `gain`.
            EXPECT_NEAR (buffer.getSample (0, blockSize - 1), 0.5f * (applied + (gain - applied) * (blockSize - 1) / blockSize), 2.0e-5f)
                << "a ramp that steps in float accumulates rounding";
        }
        // The gain this block ramps to is where the next block's ramp starts.
        applied = gain;
    }

    EXPECT_GT (untouchedBlocks, 3);
}

// A crossover asked for 121 Hz keeps the prepared 120 Hz for three blocks, then moves in block 4.
// After that it must hold the same value for all 200 blocks, with no further drift.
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
            EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).crossoverFreq(), 120.0f) << "block " << block;
        else
            EXPECT_NEAR (KelvoProcessorProbe (processor.getEngine()).crossoverFreq(), 120.574f, 1.0e-3f) << "block " << block;
    }
    // Checks the lowpass filter itself, not only the stored frequency: the filter must be tuned to
    // what the engine reports.
    EXPECT_NEAR (KelvoProcessorProbe (processor.getEngine()).crossoverLowpass().getCutoffFrequency(), 120.574f, 1.0e-3f);
}

// A range set before preparation does not tune the filter at prepareToPlay: the filter starts at
// 120 Hz, and the first processed block reports the full 200 Hz.
TEST (BlockProcessing, PreparationTunesToTheLastCrossoverAndTheFirstBlockMovesIt)
{
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::range, 200.0f);
    processor.prepareToPlay (fs, blockSize);
    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).crossoverLowpass().getCutoffFrequency(), 120.0f);

    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).crossoverFreq(), 200.0f);
}

// The block sizes add up to 3116 samples, so the signal ends exactly at the last block.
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
            // Only the instance prepared for 512 must grow its buffer, and it must do so on the
            // 1024-sample blocks.
            if (prepared == 512 && n == 1024)
            {
                EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).lowBuffer().getNumSamples(), 1024);
            }
        }
        return signal;
    };

    // Bit-exact equality between the two shows that growing the buffers mid-stream changes no
    // output sample.
    expectIdentical (runWith (512), runWith (1024));
}

// With a mono layout, channel 1's smoothed gain, band filter and slow follower must keep their
// initial values, while channel 0's gain moves away from unity.
TEST (BlockProcessing, MonoTouchesChannelZeroOnly)
{
    KelvoEngineProcessor processor;
    ASSERT_TRUE (useMonoLayout (processor));
    setPlain (processor, IDs::impact, 60.0f);
    processor.prepareToPlay (fs, blockSize);

    auto signal = kickAndBass (fs, 0.5, 1);
    render (processor, signal);

    EXPECT_NE (KelvoProcessorProbe (processor.getEngine()).smoothedGain()[0], 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).smoothedGain()[1], 1.0f);
    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).bandFilters()[1][0].z1, 0.0f);
    EXPECT_EQ (KelvoProcessorProbe (processor.getEngine()).slowFollowers()[1][7].state, 0.0f);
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

    // A block with two channels and no samples must reset both published levels to 0, not leave
    // the last block's peaks in place.
    juce::AudioBuffer<float> noSamples (2, 0);
    processor.processBlock (noSamples, midi);
    EXPECT_EQ (processor.inputLevel.load(), 0.0f);
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);

    // The levels are raised again first, so the zero-channel check below cannot pass merely
    // because of the previous reset.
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

        // 6 kHz lies well above any crossover used here, so every audition mode must silence it.
        auto treble = sine (fs, 1.0, 6000.0, 0.5f);
        render (processor, treble);
        // Only the second half of the second (samples 24000 to 47999) is measured, which leaves
        // out how the output starts.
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

    // Oversampling settings 1 and 2 must give output bit-identical to setting 0.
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
    // The NaN goes on channel 0 and the infinity on channel 1, so both channels' state must
    // recover.
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 20, std::numeric_limits<float>::infinity());
    juce::MidiBuffer midi;
    processor.processBlock (poisoned, midi);

    auto after = kickAndBass (fs, 1.0);
    render (processor, after);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < after.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (after.getSample (ch, i))) << ch << ":" << i;
    // Finite output alone would also be met by silence; a peak above 0.1 shows that processing has
    // resumed.
    EXPECT_GT (after.getMagnitude (0, after.getNumSamples()), 0.1f) << "and not silent either";
}

TEST (BlockProcessing, GainMatchBringsTheLevelBackToTheInput)
{
    auto runWith = [] (bool gainMatch)
    {
        KelvoEngineProcessor processor;
        processor.setGainMatch (gainMatch);
        setPlain (processor, IDs::impact, 60.0f);
        processor.prepareToPlay (fs, blockSize);
        auto signal = kickAndBass (fs, 16.0);
        render (processor, signal);
        return signal;
    };

    const auto input = kickAndBass (fs, 16.0);
    // Measured from 12 to 16 s, which leaves the gain match twelve seconds to settle before its
    // level is compared.
    const double inputDb = rmsDb (input, fs, 12.0, 16.0);
    const double matchedDb = rmsDb (runWith (true), fs, 12.0, 16.0);
    const double unmatchedDb = rmsDb (runWith (false), fs, 12.0, 16.0);

    EXPECT_NEAR (matchedDb, inputDb, 0.5);
    EXPECT_GT (unmatchedDb, inputDb + 1.0) << "impact +60 makes it clearly louder";
}

namespace
{
// The gains and the mix as a block applies them, written out independently
// of the processor: per-block smoothing, then a ramp from the value the last
// block ended on to this block's, stepping as a gain ramp does, or the
// constant form when the two are equal.
struct LevelModel
{
    // Each smoother starts with current and target at the setting and `applied` at its gain. This
    // matches a processor whose smoothers start at the present values, so nothing ramps in the
    // first block.
    explicit LevelModel (float inDb, float outDb, float mixPercent)
        : in { inDb, inDb, gainOf (inDb) }, out { outDb, outDb, gainOf (outDb) }, mix { mixPercent, mixPercent, mixPercent / 100.0f }
    {
    }

    struct Smoothed
    {
        // current and target are in the parameter's units (dB or percent); applied is the linear
        // gain, or mix fraction, that the previous block ended on.
        float current, target, applied;

        float advance (int n)
        {
            // The same 20 ms one-pole as the processor, advanced a whole block at once: n samples
            // at a per-sample factor c give p = c^n.
            const float p = std::pow (std::exp (-1.0f / (48000.0f * 0.02f)), static_cast<float> (n));
            current = p * current + (1.0f - p) * target;
            return current;
        }
    };

    static float gainOf (float dB)
    {
        // Within ±0.01 dB the result is exactly 1, and at or below −100 dB it is exactly 0; for
        // example, gainOf(0.005) = 1 and gainOf(−100) = 0.
        return std::abs (dB) <= 0.01f ? 1.0f : dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
    }

    // x *= the ramp from `from` to `to`, or the constant gain when equal.
    static void applyRamp (float* x, int n, float from, float to)
    {
        // Equal ends take the constant form: unity leaves the samples bit-exact, and zero is
        // written as a plain 0 rather than multiplied.
        if (from == to)
        {
            if (to != 1.0f)
                for (int i = 0; i < n; ++i)
                    x[i] = to == 0.0f ? 0.0f : x[i] * to;
            return;
        }
        // The gain is stepped by repeated float addition, as the processor does. The comparison at
        // the end is bit-exact, so a multiplied-out ramp would fail on rounding. The last sample
        // gets from + (n−1)·step, one step short of `to`.
        const float step = (to - from) / static_cast<float> (n);
        float g = from;
        for (int i = 0; i < n; ++i)
        {
            x[i] *= g;
            g += step;
        }
    }

    // One block in place; `wet` gives the stage's output for the block after
    // input gain (the input itself when the stage is neutral).
    void process (juce::AudioBuffer<float>& block, const std::function<void (juce::AudioBuffer<float>&)>& wet)
    {
        const int n = block.getNumSamples();
        // All three smoothers advance by the block length before any sample is touched, so a whole
        // block shares one target per gain.
        const float gIn = gainOf (in.advance (n)), gOut = gainOf (out.advance (n)), w = mix.advance (n) / 100.0f;

        // Input gain comes first, so the dry copy and the stage both see the signal after input
        // gain.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            applyRamp (block.getWritePointer (ch), n, in.applied, gIn);

        juce::AudioBuffer<float> dry;
        dry.makeCopyOf (block); // a copy-constructed view would share the block's samples
        // `wet` overwrites the block with the stage's output; a neutral stage leaves it as is.
        wet (block);

        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            float* y = block.getWritePointer (ch);
            const float* d = dry.getReadPointer (ch);
            const float step = (w - mix.applied) / static_cast<float> (n);
            float share = mix.applied;
            for (int i = 0; i < n; ++i)
            {
                // An unchanged mix uses the constant form, so at w = 1 the output is exactly the
                // wet sample. A moving mix ramps `share` from the last block's fraction, in float
                // steps like the gains.
                y[i] = w == mix.applied ? w * y[i] + (1.0f - w) * d[i] : share * y[i] + (1.0f - share) * d[i];
                share += step;
            }
            // Output gain is applied last, after the mix, and per channel with the same ramp rule.
            applyRamp (y, n, out.applied, gOut);
        }

        // These end values become the start of the next block's ramps.
        in.applied = gIn;
        out.applied = gOut;
        mix.applied = w;
    }

    Smoothed in, out, mix;
};

// The second difference x[i] − 2x[i−1] + x[i−2] is small for a smooth signal, but a step of size s
// gives |s| at the step itself. The loop starts at 2 at the earliest, so i − 2 is never negative.
float largestSecondDifference (const juce::AudioBuffer<float>& x, int from, int to)
{
    float worst = 0.0f;
    for (int ch = 0; ch < x.getNumChannels(); ++ch)
        for (int i = juce::jmax (2, from); i < to; ++i)
            worst = juce::jmax (worst, std::abs (x.getSample (ch, i) - 2.0f * x.getSample (ch, i - 1) + x.getSample (ch, i - 2)));
    return worst;
}
} // namespace

// Besides the click check, the test requires the processor to match LevelModel sample for sample,
// across every move and every block layout.
TEST (BlockProcessing, GainAndMixMovesRampAcrossTheBlockInsteadOfStepping)
{
    // A steady 100 Hz tone at 0.5 peak; the move starts at 0.1 s. The tone's
    // own second difference is at most 0.5 * (2 pi 100 / 48000)^2; a move may
    // add only the kinks of the smoother's own curve (up to about 7 times
    // that), never a step (a block-wide step of the old kind made thousands).
    const float toneOwn = 0.5f * std::pow (2.0f * 3.14159265f * 100.0f / 48000.0f, 2.0f);

    const struct Move
    {
        const char* name;
        float in, out, mix, tone; // the settings before the move; tone -60 makes wet differ from dry
        const char* id;           // the parameter that moves, if any
        float to;
        float limit;              // largest second difference, in multiples of the tone's own
    } moves[] = {
        { "OUT 0 to -12 dB", 0.0f, 0.0f, 100.0f, 0.0f, IDs::outputGain, -12.0f, 8.0f },
        { "IN 0 to +6 dB", 0.0f, 0.0f, 100.0f, 0.0f, IDs::inputGain, 6.0f, 8.0f },
        { "mix 100 to 30 %", 0.0f, 0.0f, 100.0f, -60.0f, IDs::mix, 30.0f, 8.0f },
        { "OUT 0 to -100 dB", 0.0f, 0.0f, 100.0f, 0.0f, IDs::outputGain, -100.0f, 8.0f },
        { "OUT -100 to 0 dB", 0.0f, -100.0f, 100.0f, 0.0f, IDs::outputGain, 0.0f, 8.0f },
        { "IN inside the dead band", 0.0f, 0.0f, 100.0f, 0.0f, IDs::inputGain, 0.005f, 1.01f },
        { "steady settings", -6.0f, 3.0f, 70.0f, -60.0f, nullptr, 0.0f, 1.01f },
    };

    struct Blocks { int prepared, host; };
    // These cover one-sample blocks, and host blocks four times the prepared size, where the
    // buffers have to grow.
    for (const auto blocks : { Blocks { 512, 512 }, Blocks { 64, 64 }, Blocks { 1, 1 }, Blocks { 256, 1024 } })
    {
        for (const auto& m : moves)
        {
            SCOPED_TRACE (juce::String (m.name) + ", blocks of " + juce::String (blocks.host));

            // `wetOnly` shares input gain and tone but keeps output gain and mix at their
            // defaults, so its output stands in for the stage's output in the model.
            KelvoEngineProcessor processor, wetOnly;
            for (auto* p : { &processor, &wetOnly })
            {
                setPlain (*p, IDs::inputGain, m.in);
                setPlain (*p, IDs::tone, m.tone);
            }
            setPlain (processor, IDs::outputGain, m.out);
            setPlain (processor, IDs::mix, m.mix);
            processor.prepareToPlay (fs, blocks.prepared);
            wetOnly.prepareToPlay (fs, blocks.prepared);
            // The start values are read back from the processor, so the model starts from the
            // values the parameters actually hold.
            LevelModel model (plain (processor, IDs::inputGain), plain (processor, IDs::outputGain), plain (processor, IDs::mix));

            const auto tone = sine (fs, 0.25, 100.0, 0.5f);
            auto actual = tone, expected = tone;
            // 0.1 s is 4800 samples.
            const int moveAt = static_cast<int> (0.1 * fs);
            juce::MidiBuffer midi;

            for (int start = 0; start < tone.getNumSamples(); start += blocks.host)
            {
                // Exactly one block meets this: the first that starts at or after sample 4800. For
                // example, with 1024-sample blocks that is the one starting at 5120, and with
                // 64-sample blocks the one at 4800.
                if (m.id != nullptr && start >= moveAt && start < moveAt + blocks.host)
                {
                    setPlain (processor, m.id, m.to);
                    // Only input gain acts before the stage; output gain and mix act after it, so
                    // `wetOnly` must not follow them.
                    if (m.id == IDs::inputGain)
                        setPlain (wetOnly, m.id, m.to);
                    auto& smoothed = m.id == IDs::inputGain ? model.in : m.id == IDs::outputGain ? model.out : model.mix;
                    // The new target is read back from the processor too, so the model ramps
                    // toward the value it actually uses.
                    smoothed.target = plain (processor, m.id);
                }

                const int n = juce::jmin (blocks.host, tone.getNumSamples() - start);
                juce::AudioBuffer<float> block (actual.getArrayOfWritePointers(), 2, start, n);
                processor.processBlock (block, midi);

                // The stage's output for the same block, from an instance at
                // 100 % wet and 0 dB out; a neutral stage passes its input.
                juce::AudioBuffer<float> wet (2, n);
                for (int ch = 0; ch < 2; ++ch)
                    wet.copyFrom (ch, 0, tone, ch, start, n);
                wetOnly.processBlock (wet, midi);

                juce::AudioBuffer<float> modelled (expected.getArrayOfWritePointers(), 2, start, n);
                model.process (modelled, [&] (juce::AudioBuffer<float>& afterInputGain)
                {
                    // With tone 0 the stage is neutral and the model keeps its own post-input-gain
                    // block. Otherwise the model takes `wetOnly`'s output for the same samples.
                    if (m.tone != 0.0f)
                        for (int ch = 0; ch < 2; ++ch)
                            afterInputGain.copyFrom (ch, 0, wet, ch, 0, n);
                });
            }

            // Bit-exact agreement shows the processor ramps the gains and the mix exactly as
            // LevelModel describes.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < tone.getNumSamples(); ++i)
                    ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " sample " << i;

            // A louder input raises the tone's own second difference in proportion. For example,
            // the move to +6 dB scales the limit by gainOf(6) ≈ 2.0.
            const float peakGain = juce::jmax (1.0f, LevelModel::gainOf (m.in), LevelModel::gainOf (m.id == IDs::inputGain ? m.to : 0.0f));
            // The measurement starts at sample 704, 4096 before the move, so it covers the largest
            // host block before the move and leaves out the signal's start.
            EXPECT_LE (largestSecondDifference (actual, moveAt - 4096, tone.getNumSamples()), m.limit * toneOwn * peakGain);
        }
    }
}
