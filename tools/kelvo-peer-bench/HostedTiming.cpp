// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostedTiming.h"

#include "BenchProgramme.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace HostedTiming
{
namespace
{
constexpr int numChannels = 2;
constexpr double warmUpSeconds = 0.2;
constexpr double runSeconds = 0.5;
constexpr int runs = 3;

// Plays the programme block after block for about `seconds`; returns the
// frames played and the time they took.
struct Run
{
    double frames;
    double seconds;
};

Run play (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& block, int& position, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto& source = BenchProgramme::kickAndBass();
    const int blockSize = block.getNumSamples();
    juce::MidiBuffer midi;

    // The clock is read every few blocks only, so reading it costs nothing
    // next to the plug-ins at 32-sample blocks.
    constexpr int blocksPerCheck = 64;
    const auto start = Clock::now();
    double frames = 0.0;
    std::chrono::duration<double> elapsed {};

    do
    {
        for (int b = 0; b < blocksPerCheck; ++b)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                block.copyFrom (ch, 0, source, ch, position, blockSize);
            position = (position + blockSize) % (source.getNumSamples() - blockSize);

            plugin.processBlock (block, midi);
            midi.clear();
        }
        frames += static_cast<double> (blocksPerCheck) * blockSize;
        elapsed = Clock::now() - start;
    } while (elapsed.count() < seconds);

    return { frames, elapsed.count() };
}
} // namespace

double nsPerFrame (juce::AudioPluginInstance& plugin, int blockSize)
{
    plugin.releaseResources();
    plugin.setPlayConfigDetails (numChannels, numChannels, BenchProgramme::sampleRate, blockSize);
    plugin.prepareToPlay (BenchProgramme::sampleRate, blockSize);

    juce::AudioBuffer<float> block (numChannels, blockSize);
    int position = 0;
    play (plugin, block, position, warmUpSeconds);

    double best = std::numeric_limits<double>::infinity();
    for (int r = 0; r < runs; ++r)
    {
        const auto run = play (plugin, block, position, runSeconds);
        best = std::min (best, run.seconds * 1.0e9 / run.frames);
    }
    return best;
}
} // namespace HostedTiming
