// SPDX-License-Identifier: GPL-3.0-or-later
// The host's bypass, as a format wrapper drives it: processBlockBypassed for
// each block while the switch is on, processBlock otherwise.

#include "support/ProcessorFixture.h"
#include "support/KelvoProcessorProbe.h"
#include "support/TestSignals.h"

#include <functional>
#include <optional>

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
constexpr double fs = 48000.0;
constexpr int shortestFade = 48; // samples: a bypass fades over 1 ms at least

// Runs the signal through in host blocks; `bypassed` says for each block, by
// its first sample, whether the host's bypass is on.
void render (KelvoEngineProcessor& processor,
             juce::AudioBuffer<float>& signal,
             int hostBlock,
             const std::function<bool (int)>& bypassed)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += hostBlock)
    {
        const int n = juce::jmin (hostBlock, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
        if (bypassed (start))
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
    }
}

// Impact and tone at +100: the processed signal differs from the input by
// more than the input itself moves from one sample to the next.
std::unique_ptr<KelvoEngineProcessor> shaper (int preparedBlock, bool gainMatch = true)
{
    auto processor = std::make_unique<KelvoEngineProcessor>();
    setPlain (*processor, IDs::impact, 100.0f);
    setPlain (*processor, IDs::tone, 100.0f);
    processor->setGainMatch (gainMatch);
    processor->prepareToPlay (fs, preparedBlock);
    return processor;
}

// The first sample in [from, to) where the two differ, or -1.
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
{
    for (int i = from; i < to; ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}

struct EngineSnapshot
{
    explicit EngineSnapshot (const KelvoProcessor& engine)
        : EngineSnapshot (KelvoProcessorProbe (engine))
    {
    }

    explicit EngineSnapshot (const KelvoProcessorProbe<const KelvoProcessor>& e)
        : matchCount (e.matchSampleCount()), matchGain (e.matchGain()), matchApplied (e.matchApplied()),
          lowGain (e.smoothedGain()[0]), detector (e.detectorLevel()[1]), band (e.bandFilters()[0][4].z1),
          follower (e.slowFollowers()[1][2].state)
    {
    }

    bool operator== (const EngineSnapshot& o) const
    {
        return matchCount == o.matchCount && matchGain == o.matchGain && matchApplied == o.matchApplied
            && lowGain == o.lowGain && detector == o.detector && band == o.band && follower == o.follower;
    }

    int32_t matchCount;
    float matchGain, matchApplied, lowGain, detector, band, follower;
};
} // namespace

TEST (Bypass, SwitchesFadeThenPassTheInputAndReturnToTheSameProcessing)
{
    enum class Switch { on, off, onThenOff };
    const struct
    {
        const char* name;
        Switch what;
    } switches[] = { { "on", Switch::on }, { "off", Switch::off }, { "on for one block, then off", Switch::onThenOff } };

    struct Blocks { int prepared, host; };
    for (const auto blocks : { Blocks { 1, 1 }, Blocks { 64, 64 }, Blocks { 512, 512 }, Blocks { 256, 1024 } })
    {
        for (const auto& s : switches)
        {
            SCOPED_TRACE (juce::String (s.name) + ", blocks of " + juce::String (blocks.host));

            // The switch lands on the first block from 1.2 s on, between two
            // beats, where the boosted kick and bass stand well apart from
            // the input; "off" follows a bypass from 0.6 s on. Until a fade
            // has covered its shortest length, blocks keep fading.
            const int n = blocks.host;
            const auto blockFrom = [n] (double seconds) { return (static_cast<int> (seconds * fs) + n - 1) / n * n; };
            const int at = blockFrom (1.2);
            const int offFrom = blockFrom (0.6);
            const int fadeLength = (shortestFade + n - 1) / n * n;
            const std::function<bool (int)> bypassed = [&] (int start)
            {
                switch (s.what)
                {
                    case Switch::on: return start >= at;
                    case Switch::off: return start >= offFrom && start < at;
                    case Switch::onThenOff: return start == at;
                }
                return false;
            };

            // The gain match's level windows count processed samples only:
            // after a pause they close later than a never-bypassed
            // instance's, and the two corrections part for good once the
            // first window closes. Without it, the rest of the engine
            // forgets the pause within a tenth of a second.
            const bool gainMatch = s.what != Switch::off;
            auto processor = shaper (blocks.prepared, gainMatch);
            auto reference = shaper (blocks.prepared, gainMatch);

            const auto input = kickAndBass (fs, 3.0);
            auto output = input, processed = input;
            render (*reference, processed, n, [] (int) { return false; });

            std::optional<EngineSnapshot> afterFade;
            render (*processor, output, n, [&] (int start)
            {
                if (s.what == Switch::on && start == at + fadeLength)
                    afterFade.emplace (processor->getEngine());
                return bypassed (start);
            });

            // Faded, y = w p + (1 - w) x steps by w dp + (1 - w) dx + dw (p - x):
            // no more than the larger of the input's and the processed
            // signal's own steps, plus |p - x| over the fade's length. Here
            // |p - x| is about 0.75 where the shortest fades run, the own
            // step about 0.0165: over 48 samples or more the fade adds less
            // than one own step, hence twice the own step. Switched in one
            // step, the output moves by |p - x| itself, 45 own steps.
            const int near = static_cast<int> (0.1 * fs);
            const float own = juce::jmax (largestStep (input, at - near, at + near), largestStep (processed, at - near, at + near));
            EXPECT_LE (largestStep (output, at - near, at + near), 2.0f * own) << "own step " << own;

            // Passing through is bit-exact.
            if (s.what == Switch::on)
            {
                EXPECT_EQ (firstDifference (output, input, at + fadeLength, input.getNumSamples()), -1);
                ASSERT_TRUE (afterFade.has_value());
                EXPECT_TRUE (EngineSnapshot (processor->getEngine()) == *afterFade) << "the engine stood still";
            }
            if (s.what == Switch::off)
            {
                EXPECT_EQ (firstDifference (output, input, offFrom + fadeLength, at), -1);
            }

            // Back to what an instance never bypassed gives: at once when
            // the engine never paused, else once both have settled.
            if (s.what == Switch::onThenOff)
            {
                EXPECT_EQ (firstDifference (output, processed, at + 2 * fadeLength, input.getNumSamples()), -1);
            }
            if (s.what == Switch::off)
            {
                EXPECT_EQ (firstDifference (output, processed, at + static_cast<int> (1.0 * fs), input.getNumSamples()), -1);
            }
        }
    }
}

TEST (Bypass, ABlockWithoutAudioTakesNoStepOfAFade)
{
    // Fed between blocks of audio, a block with no samples or no channels
    // must neither start a fade nor end a bypass.
    for (const auto& empty : { std::pair { 2, 0 }, std::pair { 0, 512 } })
    {
        SCOPED_TRACE (juce::String (empty.first) + " channels, " + juce::String (empty.second) + " samples");
        juce::AudioBuffer<float> nothing (empty.first, empty.second);
        juce::MidiBuffer midi;

        for (const bool bypassed : { false, true })
        {
            auto processor = shaper (512), reference = shaper (512);
            const auto input = kickAndBass (fs, 0.5);
            auto output = input, expected = input;
            const auto switched = [&] (int) { return bypassed; };

            render (*reference, expected, 512, switched);
            render (*processor, output, 512, [&] (int start)
            {
                if (start == 12288)
                {
                    if (bypassed)
                        processor->processBlock (nothing, midi);
                    else
                        processor->processBlockBypassed (nothing, midi);
                }
                return bypassed;
            });

            EXPECT_EQ (firstDifference (output, expected, 0, input.getNumSamples()), -1) << "bypassed " << bypassed;
        }
    }
}
