// SPDX-License-Identifier: GPL-3.0-or-later
#include "CrossoverFloor.h"

#include "BenchProgramme.h"

#include "CrossoverStep.h"
#include "FloatVec4.h"
#include "LinkwitzRileyLowpass.h"

namespace CrossoverFloor
{
namespace
{
// The processor's crossover before any parameter moves it; the recursion's
// cost does not depend on where it is tuned.
constexpr float crossoverHz = 120.0f;
constexpr int numChannels = 2;

// The stage kernels' crossover: the same step on the same pairing of the two
// channels in the low lanes. Four-lane registers here; the AVX2 kernel's
// eight-lane ones take the same latency per multiply and add, which is all
// the recursion waits on.
struct PairedCrossover
{
    FloatVec4 g, h, R2plusG;
};
} // namespace

void run (benchmark::State& state, int blockSize)
{
    LinkwitzRileyLowpass lowpass;
    lowpass.prepare ({ BenchProgramme::sampleRate, static_cast<juce::uint32> (blockSize), numChannels });
    lowpass.setCutoffFrequency (crossoverHz);

    const auto& coefficients = lowpass.getCoefficients();
    const PairedCrossover crossover { FloatVec4::broadcast (coefficients.g),
                                      FloatVec4::broadcast (coefficients.h),
                                      FloatVec4::broadcast (coefficients.R2plusG) };

    const auto& source = BenchProgramme::kickAndBass();
    juce::AudioBuffer<float> low (numChannels, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        const float* left = source.getReadPointer (0, position);
        const float* right = source.getReadPointer (1, position);
        float* lowLeft = low.getWritePointer (0);
        float* lowRight = low.getWritePointer (1);

        // Loaded and stored per block, as the kernels keep it between blocks.
        FloatVec4 s[crossoverStateSize];
        for (int j = 0; j < crossoverStateSize; ++j)
            s[j] = FloatVec4::pair (lowpass.getState (0)[j], lowpass.getState (1)[j]);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto x = crossoverStep (crossover, s, FloatVec4::pair (left[i], right[i]));
            lowLeft[i] = x.first();
            lowRight[i] = x.second();
        }

        for (int j = 0; j < crossoverStateSize; ++j)
        {
            lowpass.getState (0)[j] = s[j].first();
            lowpass.getState (1)[j] = s[j].second();
        }

        benchmark::DoNotOptimize (lowLeft);
        benchmark::DoNotOptimize (lowRight);
        benchmark::ClobberMemory();
        position = (position + blockSize) % (source.getNumSamples() - blockSize);
    }

    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace CrossoverFloor
