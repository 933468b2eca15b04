// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine reports of each block for the editor's gain trace: the
// smallest and largest smoothed low-band gain over the block's samples and
// channels.

#include "EngineHarness.h"
#include "support/KelvoProcessorProbe.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kelvo::test;

namespace
{
constexpr double fs = 48000.0;
constexpr int blockSize = 512;

using Kernel = KelvoProcessor::Kernel;

std::vector<Kernel> kernelsOfThisCpu()
{
    std::vector<Kernel> kernels { Kernel::scalar, Kernel::baseline };
    if (KelvoProcessor::fastestKernel() == Kernel::avx2)
        kernels.push_back (Kernel::avx2);
    return kernels;
}

// Each channel's smoothed gain after every sample: an engine run one sample
// per block leaves each in its state.
std::vector<std::vector<float>> gainAfterEachSample (juce::AudioBuffer<float> signal, Kernel kernel,
                                                     const KelvoProcessor::BlockParameters& parameters)
{
    KelvoProcessor engine;
    engine.setKernel (kernel);
    engine.prepare (fs, blockSize);
    engine.setBlockParameters (parameters);

    std::vector<std::vector<float>> gains (static_cast<size_t> (signal.getNumChannels()));
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        juce::AudioBuffer<float> one (signal.getArrayOfWritePointers(), signal.getNumChannels(), i, 1);
        engine.process (one, 1);
        for (size_t ch = 0; ch < gains.size(); ++ch)
            gains[ch].push_back (KelvoProcessorProbe (engine).smoothedGain()[ch]);
    }
    return gains;
}
} // namespace

// For every kernel, a block's range is exactly the extremes of the gain its
// samples were given, across channels; and in the auditions the same gain
// Full applies.
TEST (BlockGainRange, IsTheExtremesOfTheGainOfEverySample)
{
    const struct
    {
        const char* name;
        KelvoProcessor::BlockParameters parameters;
    } settings[] = {
        { "impact +60", shapedBlock (60.0f, 0.0f) },
        { "tone -60", shapedBlock (0.0f, -60.0f) },
        { "both", shapedBlock (80.0f, -50.0f) },
        { "Impact audition", shapedBlock (80.0f, -50.0f, KelvoProcessor::impactOnly) },
        { "Delta audition", shapedBlock (80.0f, -50.0f, KelvoProcessor::delta) },
    };

    for (const auto kernel : kernelsOfThisCpu())
        for (const int numChannels : { 1, 2 })
            for (const auto& s : settings)
            {
                SCOPED_TRACE (juce::String (s.name) + ", kernel " + juce::String (static_cast<int> (kernel))
                              + ", channels " + juce::String (numChannels));
                const auto input = kickAndBass (fs, 1.0, numChannels);

                const auto perSample = gainAfterEachSample (input, kernel, s.parameters);

                KelvoProcessor engine;
                engine.setKernel (kernel);
                engine.prepare (fs, blockSize);
                auto signal = input;
                float widest = 0.0f;

                for (int start = 0, index = 0; start < signal.getNumSamples(); ++index)
                {
                    // Lengths that end chunks anywhere, up to the prepared size.
                    const int n = std::min (1 + (index * 131) % blockSize, signal.getNumSamples() - start);
                    juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), numChannels, start, n);
                    engine.setBlockParameters (s.parameters);
                    engine.process (block, n);

                    float lowest = perSample[0][static_cast<size_t> (start)], highest = lowest;
                    for (const auto& gains : perSample)
                    {
                        const auto first = gains.begin() + start;
                        lowest = std::min (lowest, *std::min_element (first, first + n));
                        highest = std::max (highest, *std::max_element (first, first + n));
                    }

                    const auto range = engine.getBlockGainRange();
                    ASSERT_EQ (range.lowest, lowest) << "block at " << start;
                    ASSERT_EQ (range.highest, highest) << "block at " << start;
                    widest = std::max (widest, highest / lowest);
                    start += n;
                }

                EXPECT_GT (widest, 1.1f) << "the gain moved within a block";
            }
}

// A neutral block applies nothing and reports unity, even right after a
// shaped block whose gain has come home; a setting that shapes reports more.
TEST (BlockGainRange, UnityInANeutralBlock)
{
    KelvoProcessor engine;
    engine.prepare (fs, blockSize);
    auto signal = kickAndBass (fs, 2.0);

    runEngine (engine, signal, blockSize, [] (int index) { return index < 40 ? shapedBlock (100.0f, -100.0f) : neutralBlock(); });
    ASSERT_TRUE (engine.isNeutral());
    EXPECT_EQ (engine.getBlockGainRange().lowest, 1.0f);
    EXPECT_EQ (engine.getBlockGainRange().highest, 1.0f);

    signal = kickAndBass (fs, 0.5);
    runEngine (engine, signal, blockSize, shapedBlock (100.0f, -100.0f));
    EXPECT_LT (engine.getBlockGainRange().lowest, engine.getBlockGainRange().highest);
}
