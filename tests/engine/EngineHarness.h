// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KelvoProcessor.h"

#include <functional>

namespace kelvo::test
{
inline KelvoProcessor::BlockParameters neutralBlock()
{
    return { 0.0f, 0.0f, 50.0f, 120.0f, 60.0f, 100.0f, KelvoProcessor::full };
}

inline KelvoProcessor::BlockParameters shapedBlock (float impact, float tone, int audition = KelvoProcessor::full)
{
    auto block = neutralBlock();
    block.impact = impact;
    block.tone = tone;
    block.audition = audition;
    return block;
}

// Runs a whole signal through the engine in blocks, the way the processor
// drives it: per-block parameters, then the engine, which skips its stage in
// a neutral block by itself.
// `parametersFor` may change the settings from block to block.
inline void runEngine (KelvoProcessor& engine,
                       juce::AudioBuffer<float>& signal,
                       int blockSize,
                       const std::function<KelvoProcessor::BlockParameters (int blockIndex)>& parametersFor)
{
    const int numChannels = signal.getNumChannels();

    for (int start = 0, index = 0; start < signal.getNumSamples(); start += blockSize, ++index)
    {
        const int n = juce::jmin (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), numChannels, start, n);

        engine.setBlockParameters (parametersFor (index));
        engine.process (view, n);
    }
}

inline void runEngine (KelvoProcessor& engine,
                       juce::AudioBuffer<float>& signal,
                       int blockSize,
                       const KelvoProcessor::BlockParameters& parameters)
{
    runEngine (engine, signal, blockSize, [&] (int) { return parameters; });
}
} // namespace kelvo::test
