// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessBlockBenchmarks.h"

#include "BenchProgramme.h"
#include "CrossoverFloor.h"

#include "KelvoEngineProcessor.h"
#include "ParameterAssignment.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <unistd.h>

namespace ProcessBlockBenchmarks
{
namespace
{
constexpr int blockSizes[] = { 32, 128, 512, 2048 };

struct Setting
{
    const char* name;
    const char* assignments;
};

// Each assignments string is split on whitespace into name=value tokens; the empty one gives no
// tokens and leaves every parameter at its default.
const Setting settings[] = {
    { "neutral", "" },
    { "shaped", "impact=60 tone=-40 focus=70" }, // gain match on, as always by default
    { "delta", "audition=Delta" },
};

struct Path
{
    const char* name;
    KelvoProcessor::Kernel kernel;
};

// "simd" is the kernel the engine picks on this CPU; where that is the AVX2
// one, "baseline" measures the SSE2 kernel that CPUs without AVX2 run.
const Path paths[] = { { "scalar", KelvoProcessor::Kernel::scalar },
                       { "simd", KelvoProcessor::fastestKernel() },
                       { "baseline", KelvoProcessor::Kernel::baseline } };

// Scalar and the engine's pick are always timed; baseline is timed only when the pick is some
// other kernel, otherwise its rows would repeat the simd ones.
bool measured (const Path& path)
{
    return path.kernel != KelvoProcessor::Kernel::baseline || KelvoProcessor::fastestKernel() != KelvoProcessor::Kernel::baseline;
}

void processBlock (benchmark::State& state, const Setting& setting, int blockSize, const Path& path)
{
    KelvoEngineProcessor processor;

    const auto error = ParameterAssignment::applyAll (juce::StringArray::fromTokens (setting.assignments, false),
                                                      processor.parameters);
    // A run skipped with an error is flagged error_occurred, so SummaryReporter keeps no figure
    // for it.
    if (error.isNotEmpty())
        state.SkipWithError (error.toRawUTF8());

    processor.setEngineKernel (path.kernel);
    // The kernel is chosen before the processor is prepared for this block size.
    processor.prepareToPlay (BenchProgramme::sampleRate, blockSize);

    const auto& source = BenchProgramme::kickAndBass();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    // Each iteration copies a fresh block in (a few hundred nanoseconds at
    // most) so the detector always hears programme material.
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        // Wrapping modulo (length − blockSize) keeps every copy inside the source: at 2048 the
        // start stays below 189952, so the last sample read is at most 191999 of 192000.
        position = (position + blockSize) % (source.getNumSamples() - blockSize);

        // The MIDI buffer stays empty throughout.
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    // kIsRate divides the frame count by the elapsed time and kInvert flips it, so the counter
    // holds seconds per frame, which ReportRuns turns into ns.
    state.counters["per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

juce::String benchmarkName (const Setting& setting, int blockSize, const Path& path)
{
    // For example "processBlock/shaped/128/simd"; printSummary rebuilds these same names to find
    // each result.
    return juce::String ("processBlock/") + setting.name + "/" + juce::String (blockSize) + "/" + path.name;
}

juce::String floorName (int blockSize)
{
    return "floor/" + juce::String (blockSize);
}

// Prints Google Benchmark's usual lines and keeps each run's CPU time per
// frame for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        // The base class prints the usual lines first; the loop below only records figures.
        ConsoleReporter::ReportRuns (runs);
        // Only plain iteration runs count, not aggregates from repetitions; a later run with the
        // same name overwrites the earlier figure.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred && run.counters.count ("per_frame") > 0)
                nsPerFrame[run.benchmark_name()] = run.counters.at ("per_frame").value * 1.0e9;
    }

    // Each setting's cost as a multiple of the crossover's floor at the same
    // block size, for the engine's kernel and for the baseline one.
    void printSummary() const
    {
        // "×" takes two bytes and one column, so its fields are a byte wider.
        std::printf ("\n%-8s %6s %14s %14s %9s %10s %14s %14s %10s\n", "setting", "block", "scalar ns/fr", "simd ns/fr",
                     "speed-up", "× floor", "simd realtime", "baseline ns/fr", "× floor");
        for (const int blockSize : blockSizes)
        {
            // find gives 0 for a name that was not run, for instance when excluded by a filter, so
            // such floor rows are left out.
            const auto floor = find (floorName (blockSize));
            if (floor > 0.0)
                std::printf ("%-8s %6d %14s %14.2f %9s %8.2fx %14s %14s %9s\n", "floor", blockSize, "-", floor, "-", 1.0,
                             "-", "-", "-");
        }

        for (const auto& setting : settings)
            for (const int blockSize : blockSizes)
            {
                const auto scalar = find (benchmarkName (setting, blockSize, paths[0]));
                const auto simd = find (benchmarkName (setting, blockSize, paths[1]));
                const auto baseline = find (benchmarkName (setting, blockSize, paths[2]));
                // A setting and block size for which nothing ran prints no row.
                if (scalar <= 0.0 && simd <= 0.0 && baseline <= 0.0)
                    continue;

                const auto floor = find (floorName (blockSize));
                // Gives "-" unless both figures were measured, so missing runs never divide by
                // zero.
                const auto ratio = [] (double numerator, double denominator)
                {
                    return numerator > 0.0 && denominator > 0.0 ? juce::String (numerator / denominator, 2) + "x"
                                                                : juce::String ("-");
                };

                // Real-time multiple is 1e9 / (ns per frame × 48000): at 20 ns per frame one
                // instance runs about 1042 times faster than real time.
                std::printf ("%-8s %6d %14.2f %14.2f %9s %9s %13.0fx %14s %9s\n", setting.name, blockSize, scalar, simd,
                             ratio (scalar, simd).toRawUTF8(), ratio (simd, floor).toRawUTF8(),
                             simd > 0.0 ? 1.0e9 / (simd * BenchProgramme::sampleRate) : 0.0,
                             baseline > 0.0 ? juce::String (baseline, 2).toRawUTF8() : "-",
                             ratio (baseline, floor).toRawUTF8());
            }
    }

private:
    double find (const juce::String& name) const
    {
        const auto it = nsPerFrame.find (name.toStdString());
        return it != nsPerFrame.end() ? it->second : 0.0;
    }

    // Keyed by the full benchmark name, e.g. "floor/512".
    std::map<std::string, double> nsPerFrame;
};
} // namespace

int run (int argc, char** argv)
{
    // Floor rows are registered first, so they run before the processBlock rows.
    for (const int blockSize : blockSizes)
        benchmark::RegisterBenchmark (floorName (blockSize).toRawUTF8(),
                                      [blockSize] (benchmark::State& state) { CrossoverFloor::run (state, blockSize); })
            ->Unit (benchmark::kMicrosecond);

    for (const auto& setting : settings)
        for (const int blockSize : blockSizes)
            for (const auto& path : paths)
                if (measured (path))
                    benchmark::RegisterBenchmark (benchmarkName (setting, blockSize, path).toRawUTF8(),
                                                  [&setting, blockSize, &path] (benchmark::State& state)
                                                  { processBlock (state, setting, blockSize, path); })
                        ->Unit (benchmark::kMicrosecond);

    // Initialize consumes the flags it knows from argv; anything left over is reported and ends
    // the program with status 2.
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 2;

    // Colour only when stdout is a terminal, so piped output carries no escape codes.
    SummaryReporter reporter (isatty (STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                     : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks (&reporter);
    // Printed after every selected benchmark has reported.
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
} // namespace ProcessBlockBenchmarks
