// kelvo-bench: the cost of processBlock on the real processor, and a soak run.
//
//   kelvo-bench [--benchmark_filter=...] [other Google Benchmark flags]
//   kelvo-bench --soak SECONDS
//
// Each case reports the time per 512-sample block, ns_per_frame (per stereo
// frame) and x_realtime (how many times faster than real time one instance
// runs at 48 kHz). Only processBlock itself is timed.
//
// --soak runs SECONDS of audio, as fast as it goes, through one processor
// with random automation every block, random block sizes up to the prepared
// size and the gain match toggled now and then. It checks that every block's
// output is finite, that the gain-match factor stays within 0.5 to 2 and that
// the resident memory does not grow after the first blocks; it prints a
// summary and exits with 1 if any check failed.

#include "KelvoEngineProcessor.h"
#include "ParameterAssignment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>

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

// The process's resident memory in bytes, from /proc/self/statm.
long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return resident * sysconf (_SC_PAGESIZE);
}

int soak (double seconds)
{
    constexpr juce::int64 seed = 6;
    constexpr long allowedGrowthBytes = 1 << 20;

    const juce::ScopedJuceInitialiser_GUI juce;
    KelvoEngineProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto source = programme();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (seed);
    const auto& parameters = processor.getParameters();

    const auto totalSamples = static_cast<juce::int64> (seconds * sampleRate);
    const auto warmUpSamples = juce::jmin (totalSamples / 10, static_cast<juce::int64> (10.0 * sampleRate));
    juce::int64 done = 0, blocks = 0, changes = 0, nonFiniteBlocks = 0;
    long rssAfterWarmUp = -1;
    float minMatchGain = processor.engine.matchGain, maxMatchGain = minMatchGain;
    int position = 0;

    const auto start = std::chrono::steady_clock::now();

    while (done < totalSamples)
    {
        for (auto* p : parameters)
            if (random.nextInt (4) == 0)
            {
                p->setValueNotifyingHost (random.nextFloat());
                ++changes;
            }
        if (random.nextInt (1000) == 0)
            processor.engine.gainMatchEnabled = ! processor.engine.gainMatchEnabled.load();

        const int n = static_cast<int> (juce::jmin (static_cast<juce::int64> (1 + random.nextInt (blockSize)), totalSamples - done));
        if (position + n > source.getNumSamples())
            position = 0;
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, n);
        position += n;

        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        processor.processBlock (view, midi);

        bool finite = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                finite = finite && std::isfinite (view.getSample (ch, i));
        nonFiniteBlocks += finite ? 0 : 1;

        const float g = processor.engine.matchGain;
        minMatchGain = std::isfinite (g) ? juce::jmin (minMatchGain, g) : -1.0f;
        maxMatchGain = std::isfinite (g) ? juce::jmax (maxMatchGain, g) : -1.0f;

        done += n;
        ++blocks;
        if (rssAfterWarmUp < 0 && done >= warmUpSamples)
            rssAfterWarmUp = residentBytes();
    }

    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const long rssAtEnd = residentBytes();
    const long growth = rssAtEnd - rssAfterWarmUp;

    const bool finiteOk = nonFiniteBlocks == 0;
    const bool matchOk = minMatchGain >= 0.5f && maxMatchGain <= 2.0f;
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

    return finiteOk && matchOk && memoryOk ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc >= 2 && juce::String (argv[1]) == "--soak")
    {
        const double seconds = argc == 3 ? juce::String (argv[2]).getDoubleValue() : 0.0;
        if (argc != 3 || ! (seconds > 0.0))
        {
            std::fprintf (stderr, "usage: kelvo-bench --soak SECONDS\n");
            return 2;
        }
        return soak (seconds);
    }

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
