// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's fast path (SIMD detector lanes, both channels side by side)
// against its straightforward scalar path: every output sample must agree to
// the last bit.

#include "EngineHarness.h"
#include "support/KelvoProcessorProbe.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace kelvo::test;

namespace
{
// Renders the same material through the engine twice, once on the scalar kernel and once on a
// chosen fast kernel, and requires every output sample and every piece of internal state to match
// exactly. render owns the block loop: it feeds blocks of changing length and gives each block its
// own settings from moving. expectBitIdenticalToTheScalarPath runs that comparison over every
// material, channel count and audition. A separate test holds the engine's Linkwitz-Riley lowpass
// to juce::dsp::LinkwitzRileyFilter sample by sample while the cutoff is retuned.
constexpr double fs = 48000.0;

// Settings that move every few blocks, crossover included.
KelvoProcessor::BlockParameters moving (int index, int audition)
{
    // Each parameter uses its own multiple of the phase, so they drift at different rates; at
    // index 10 the phase is 1.1 and impact is 90 * sin (1.1), about 80.2.
    const float phase = static_cast<float> (index) * 0.11f;
    KelvoProcessor::BlockParameters p {};
    p.impact = 90.0f * std::sin (phase);
    p.tone = -60.0f * std::cos (0.6f * phase);
    p.focus = 50.0f + 50.0f * std::sin (0.37f * phase);
    // Range sweeps 20 to 220, and impactFreq on the next line sweeps 30 to 170.
    p.range = 120.0f + 100.0f * std::sin (0.05f * phase);
    p.impactFreq = 100.0f + 70.0f * std::sin (0.23f * phase);
    p.toneFreq = 100.0f;
    p.audition = audition;
    return p;
}

using Kernel = KelvoProcessor::Kernel;

// Feeds the signal in blocks of changing length, up to the prepared 700.
juce::AudioBuffer<float> render (juce::AudioBuffer<float> signal, Kernel kernel, int audition, KelvoProcessor& engine)
{
    // Both engines get the same prepare call, so only the kernel differs between the two renders.
    engine.setKernel (kernel);
    engine.prepare (fs, 700);

    int index = 0;
    for (int start = 0; start < signal.getNumSamples(); ++index)
    {
        // Lengths run 1, 132, 263, 394, 525, 656, then 87 at index 6 (786 % 700 + 1). They never
        // exceed the prepared 700, and the last block is clipped to the samples left.
        const int n = juce::jmin (1 + (index * 131) % 700, signal.getNumSamples() - start);
        // The view aliases signal's channels from start onward, so process writes into signal in
        // place; signal is passed by value, so the caller's input stays clean for the next render.
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
        engine.setBlockParameters (moving (index, audition));
        // Neutral blocks are left as they are, so the two paths must also agree on which blocks
        // are neutral.
        if (! engine.isNeutral())
            engine.process (view, n);
        start += n;
    }
    return signal;
}

struct Material
{
    const char* name;
    juce::AudioBuffer<float> (*make) (int numChannels);
};

const Material materials[] = {
    { "kick and bass", [] (int ch) { return kickAndBass (fs, 3.0, ch); } },
    { "noise", [] (int ch) { return whiteNoise (fs, 2.0, ch); } },
    { "sine", [] (int ch) { return sine (fs, 2.0, 70.0, 0.6f, ch); } },
};

// Every material, channel count and audition through one fast path and
// through the scalar path.
void expectBitIdenticalToTheScalarPath (Kernel kernel)
{
    for (const auto& material : materials)
        for (const int numChannels : { 1, 2 })
        {
            const auto input = material.make (numChannels);

            for (const int audition : { 0, 1, 2, 3 })
            {
                SCOPED_TRACE (juce::String (material.name) + ", channels " + juce::String (numChannels)
                              + ", audition " + juce::String (audition));
                KelvoProcessor reference;
                // A fresh processor for each render, so no state carries from one run into the
                // next.
                const auto b = render (input, Kernel::scalar, audition, reference);
                KelvoProcessor fast;
                const auto a = render (input, kernel, audition, fast);

                // ASSERT stops at the first differing sample instead of reporting thousands.
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < a.getNumSamples(); ++i)
                        ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;

                // State is compared as well, so a divergence that has not yet reached the output
                // still fails.
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    EXPECT_EQ (KelvoProcessorProbe (fast).detectorLevel()[ch], KelvoProcessorProbe (reference).detectorLevel()[ch]);
                    EXPECT_EQ (KelvoProcessorProbe (fast).smoothedGain()[ch], KelvoProcessorProbe (reference).smoothedGain()[ch]);
                    for (int j = 0; j < LinkwitzRileyLowpass::stateSize; ++j)
                        EXPECT_EQ (KelvoProcessorProbe (fast).crossoverLowpass().getState (ch)[j], KelvoProcessorProbe (reference).crossoverLowpass().getState (ch)[j]);
                    for (int band = 0; band < KelvoProcessor::numBands; ++band)
                    {
                        EXPECT_EQ (KelvoProcessorProbe (fast).bandFilters()[ch][band].z1, KelvoProcessorProbe (reference).bandFilters()[ch][band].z1);
                        EXPECT_EQ (KelvoProcessorProbe (fast).slowFollowers()[ch][band].state, KelvoProcessorProbe (reference).slowFollowers()[ch][band].state);
                    }
                }
                EXPECT_EQ (KelvoProcessorProbe (fast).matchGain(), KelvoProcessorProbe (reference).matchGain());
            }
        }
}
} // namespace

// Four lanes per register: SSE2 on x86, NEON on ARM, plain code elsewhere.
TEST (SimdPath, BitIdenticalToTheScalarPath)
{
    expectBitIdenticalToTheScalarPath (Kernel::baseline);
}

TEST (SimdPath, Avx2KernelBitIdenticalToTheScalarPath)
{
    // On a CPU without AVX2 the test is reported as skipped, not passed.
    if (! avx2Available())
        GTEST_SKIP() << "CPU without AVX2";

    expectBitIdenticalToTheScalarPath (Kernel::avx2);
}

TEST (SimdPath, CrossoverMatchesJuceLinkwitzRiley)
{
    // The engine's own crossover runs inside the stage kernel; it must compute
    // exactly what juce::dsp::LinkwitzRileyFilter computes, across retuning.
    juce::dsp::LinkwitzRileyFilter<float> juceFilter;
    LinkwitzRileyLowpass ours;
    const juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    juceFilter.prepare (spec);
    juceFilter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    ours.prepare (spec);

    const auto noise = whiteNoise (44100.0, 1.0);
    for (int i = 0; i < noise.getNumSamples(); ++i)
    {
        // Every 4410 samples the cutoff steps up by 19.3 Hz: 60 Hz at sample 0, 79.3 at 4410, and
        // 233.7 at 39690.
        if (i % 4410 == 0)
        {
            const float cutoff = 60.0f + static_cast<float> (i / 4410) * 19.3f;
            juceFilter.setCutoffFrequency (cutoff);
            ours.setCutoffFrequency (cutoff);
        }
        // Equality is exact, not within a tolerance, on both channels.
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (ours.processSample (ch, noise.getSample (ch, i)), juceFilter.processSample (ch, noise.getSample (ch, i)))
                << ch << ":" << i;
    }
}
