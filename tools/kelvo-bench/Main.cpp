// kelvo-bench: the cost of processBlock on the real processor.
//
//   kelvo-bench [--benchmark_filter=...] [other Google Benchmark flags]
//
// Each case reports the time per 512-sample block, ns_per_frame (per stereo
// frame) and x_realtime (how many times faster than real time one instance
// runs at 48 kHz). Only processBlock itself is timed.

#include "KelvoEngineProcessor.h"
#include "ParameterAssignment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double signalSeconds = 4.0;

struct Setting
{
    const char* name;
    const char* assignments;
    bool gainMatch;
};

const Setting settings[] = {
    { "neutral", "", true },
    { "impact60_tone-40_focus70_gainmatch", "impact=60 tone=-40 focus=70", true },
    { "delta", "audition=Delta", true },
};

// Kick and bass: a realistic load for the detector.
juce::AudioBuffer<float> programme()
{
    const auto n = static_cast<int> (signalSeconds * sampleRate);
    juce::AudioBuffer<float> audio (2, n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const double t = i / sampleRate;
            const double beat = std::fmod (t + ch * 0.01, 0.5);
            const double kick = 0.8 * std::exp (-beat / 0.12) * std::sin (2.0 * M_PI * (45.0 * beat + 3.0 * (1.0 - std::exp (-beat / 0.03))));
            const double bass = 0.3 * std::sin (2.0 * M_PI * 55.0 * t);
            audio.setSample (ch, i, static_cast<float> (kick + bass));
        }
    return audio;
}

void processBlock (benchmark::State& state, const Setting& setting)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    KelvoEngineProcessor processor;

    for (const auto& text : juce::StringArray::fromTokens (setting.assignments, false))
    {
        juce::String error;
        if (const auto assignment = ParameterAssignment::parse (text, processor.parameters, error))
            assignment->applyTo (processor.parameters);
        else
            state.SkipWithError (error.toRawUTF8());
    }
    processor.engine.gainMatchEnabled = setting.gainMatch;
    processor.prepareToPlay (sampleRate, blockSize);

    const auto source = programme();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    double seconds = 0.0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % (source.getNumSamples() - blockSize);

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        state.SetIterationTime (elapsed.count());
        seconds += elapsed.count();
    }

    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns_per_frame"] = seconds * 1.0e9 / frames;
    state.counters["x_realtime"] = frames / sampleRate / seconds;
}
} // namespace

int main (int argc, char** argv)
{
    for (const auto& setting : settings)
        benchmark::RegisterBenchmark ((juce::String ("processBlock/48k/512/") + setting.name).toRawUTF8(),
                                      [&setting] (benchmark::State& state) { processBlock (state, setting); })
            ->UseManualTime()
            ->Unit (benchmark::kMicrosecond);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
