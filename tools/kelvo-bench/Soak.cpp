// SPDX-License-Identifier: GPL-3.0-or-later
#include "Soak.h"

#include "BenchProgramme.h"
#include "KelvoEngineProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace
{
using BenchProgramme::sampleRate;
constexpr int blockSize = 512;

// The process's resident memory in bytes, from /proc/self/statm.
long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        // statm begins with total and resident sizes in pages; if they cannot be read, resident
        // stays 0 and the result is 0 bytes.
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return resident * sysconf (_SC_PAGESIZE);
}
} // namespace

int soak (double seconds)
{
    // A fixed seed makes the parameter changes, toggles and block sizes repeat exactly from run to
    // run.
    constexpr juce::int64 seed = 6;
    // 1 MiB, that is 1048576 bytes.
    constexpr long allowedGrowthBytes = 1 << 20;

    KelvoEngineProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    const auto& source = BenchProgramme::kickAndBass();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (seed);
    const auto& parameters = processor.getParameters();

    const auto totalSamples = static_cast<juce::int64> (seconds * sampleRate);
    // A tenth of the run, capped at ten seconds: a 60 s soak warms up for 6 s, a 300 s soak for 10
    // s.
    const auto warmUpSamples = juce::jmin (totalSamples / 10, static_cast<juce::int64> (10.0 * sampleRate));
    juce::int64 done = 0, blocks = 0, changes = 0, nonFiniteBlocks = 0;
    // -1 means not yet sampled.
    long rssAfterWarmUp = -1;
    float minMatchGain = processor.getEngine().getMatchGain(), maxMatchGain = minMatchGain;
    int position = 0;

    const auto start = std::chrono::steady_clock::now();

    while (done < totalSamples)
    {
        // Each parameter has a one-in-four chance of a new random normalised value before every
        // block.
        for (auto* p : parameters)
            if (random.nextInt (4) == 0)
            {
                p->setValueNotifyingHost (random.nextFloat());
                ++changes;
            }
        // About one block in a thousand flips the gain match.
        if (random.nextInt (1000) == 0)
            processor.setGainMatch (! processor.isGainMatchOn());

        // nextInt (512) gives 0 to 511, so blocks run from 1 to 512 samples, clipped so the last
        // one ends exactly at totalSamples.
        const int n = static_cast<int> (juce::jmin (static_cast<juce::int64> (1 + random.nextInt (blockSize)), totalSamples - done));
        // Restarts at the beginning of the source rather than reading past its end.
        if (position + n > source.getNumSamples())
            position = 0;
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, n);
        position += n;

        // The view wraps the same channel pointers with only n samples, so the processor sees a
        // short block without any new allocation.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        processor.processBlock (view, midi);

        bool finite = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                finite = finite && std::isfinite (view.getSample (ch, i));
        nonFiniteBlocks += finite ? 0 : 1;

        const float g = processor.getEngine().getMatchGain();
        // Once a gain is non-finite the minimum becomes -1 and no later jmin can raise it, so the
        // 0.5 lower limit check fails.
        minMatchGain = std::isfinite (g) ? juce::jmin (minMatchGain, g) : -1.0f;
        maxMatchGain = std::isfinite (g) ? juce::jmax (maxMatchGain, g) : -1.0f;

        done += n;
        ++blocks;
        // Sampled once, on the first block that reaches the warm-up length.
        if (rssAfterWarmUp < 0 && done >= warmUpSamples)
            rssAfterWarmUp = residentBytes();
    }

    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const long rssAtEnd = residentBytes();
    const long growth = rssAtEnd - rssAfterWarmUp;

    const bool finiteOk = nonFiniteBlocks == 0;
    const bool matchOk = minMatchGain >= 0.5f && maxMatchGain <= 2.0f;
    // A shrink gives negative growth, which passes.
    const bool memoryOk = growth <= allowedGrowthBytes;

    std::printf ("soak: %.1f s of audio at %.0f Hz in %lld blocks of 1 to %d samples, seed %lld\n",
                 static_cast<double> (done) / sampleRate, sampleRate, static_cast<long long> (blocks), blockSize,
                 static_cast<long long> (seed));
    std::printf ("      %.1f s wall, %.0fx real time, %lld parameter changes\n",
                 wall.count(), static_cast<double> (done) / sampleRate / wall.count(), static_cast<long long> (changes));
    std::printf ("      non-finite blocks: %lld  %s\n", static_cast<long long> (nonFiniteBlocks), finiteOk ? "ok" : "FAIL");
    std::printf ("      gain-match factor: %.4f to %.4f (limits 0.5 to 2)  %s\n",
                 static_cast<double> (minMatchGain), static_cast<double> (maxMatchGain), matchOk ? "ok" : "FAIL");
    std::printf ("      resident memory: %ld kB after warm-up, %ld kB at the end, growth %ld kB  %s\n",
                 rssAfterWarmUp / 1024, rssAtEnd / 1024, growth / 1024, memoryOk ? "ok" : "FAIL");

    // Exit status is 0 only when all three checks pass.
    return finiteOk && matchOk && memoryOk ? 0 : 1;
}
