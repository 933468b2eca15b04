// SPDX-License-Identifier: GPL-3.0-or-later
// What the processor hands the editor's activity display: one record per
// block with audio, through a queue nobody may be reading.

#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <optional>

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
constexpr double fs = 48000.0;
constexpr int preparedBlock = 512;

std::optional<ActivityRecord> next (KelvoEngineProcessor& processor)
{
    ActivityRecord record;
    if (processor.getActivityFifo().pop (record))
        return record;
    return std::nullopt;
}
} // namespace

// Blocks of many sizes, empty ones among them, processed and through the
// host's bypass: each block with audio leaves one record with the engine's
// gain range (unity where the bypass passes the input untouched), the peaks
// the processor publishes, its length and the rate; an empty block none.
TEST (ActivityRecords, OnePerBlockWithTheGainTheEngineAppliedAndBothPeaks)
{
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::impact, 60.0f);
    setPlain (processor, IDs::tone, -40.0f);
    processor.prepareToPlay (fs, preparedBlock);
    auto signal = kickAndBass (fs, 3.0);

    juce::MidiBuffer midi;
    int unityWhileBypassed = 0, shapedWhileProcessing = 0;

    for (int i = 0, start = 0; start + preparedBlock <= signal.getNumSamples(); ++i)
    {
        const int n = i % 7 == 3 ? 0 : 1 + (i * 97) % preparedBlock;
        const bool bypassed = (i / 20) % 2 == 1;
        SCOPED_TRACE ("block " + std::to_string (i) + " of " + std::to_string (n) + (bypassed ? ", bypassed" : ""));

        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, n);
        const float inputPeak = n > 0 ? block.getMagnitude (0, n) : 0.0f;
        const bool settledBypass = bypassed && (i % 20) > 2; // past the fade
        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
        start += n;

        const auto record = next (processor);
        if (n == 0)
        {
            EXPECT_FALSE (record.has_value());
            continue;
        }

        ASSERT_TRUE (record.has_value());
        EXPECT_FALSE (next (processor).has_value()) << "one record per block";
        EXPECT_EQ (record->numSamples, n);
        EXPECT_EQ (record->sampleRate, static_cast<float> (fs));
        EXPECT_EQ (record->inputPeak, processor.inputLevel.load());
        EXPECT_EQ (record->outputPeak, processor.outputLevel.load());

        const auto engine = processor.getEngine().getBlockGainRange();
        if (settledBypass)
        {
            EXPECT_EQ (record->lowestGain, 1.0f);
            EXPECT_EQ (record->highestGain, 1.0f);
            EXPECT_EQ (record->inputPeak, inputPeak);
            EXPECT_EQ (record->outputPeak, inputPeak);
            unityWhileBypassed += engine.lowest != 1.0f || engine.highest != 1.0f ? 1 : 0;
        }
        else if (! bypassed)
        {
            EXPECT_EQ (record->lowestGain, engine.lowest);
            EXPECT_EQ (record->highestGain, engine.highest);
            shapedWhileProcessing += record->lowestGain != record->highestGain ? 1 : 0;
        }
    }

    EXPECT_GT (unityWhileBypassed, 0) << "the engine's last gain was not unity while bypassed";
    EXPECT_GT (shapedWhileProcessing, 0);
}

// Without a reader the queue fills up: the first records stay, in order,
// and every later block is dropped.
TEST (ActivityRecords, AFullQueueKeepsTheOldestAndDropsTheRest)
{
    KelvoEngineProcessor processor;
    processor.prepareToPlay (fs, preparedBlock);
    juce::AudioBuffer<float> block (2, preparedBlock);
    block.clear();
    juce::MidiBuffer midi;

    constexpr int extra = 100;
    for (int i = 0; i < static_cast<int> (ActivityFifo::capacity) + extra; ++i)
    {
        juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, 0, 1 + i % preparedBlock);
        processor.processBlock (part, midi);
    }

    for (int i = 0; i < static_cast<int> (ActivityFifo::capacity); ++i)
    {
        const auto record = next (processor);
        ASSERT_TRUE (record.has_value()) << "record " << i;
        EXPECT_EQ (record->numSamples, 1 + i % preparedBlock);
    }
    EXPECT_FALSE (next (processor).has_value());
}
