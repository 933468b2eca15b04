// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-bench: the cost of processBlock on the real processor, and a soak run.
//
//   kelvo-bench [--benchmark_filter=...] [other Google Benchmark flags]
//   kelvo-bench --soak SECONDS
//
// The benchmarks run three settings (neutral; impact 60, tone -40, focus 70
// with the gain match on; the Delta audition) at host blocks of 32, 128, 512
// and 2048 samples, each with the engine's SIMD path and its scalar
// reference, and end with a table: ns per stereo frame, the speed-up, the
// multiple of the floor (the crossover's recursion alone, the `floor` rows)
// and how many times faster than real time one instance runs at 48 kHz.

#include "ProcessBlockBenchmarks.h"
#include "Soak.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// A finite, positive number of seconds and nothing else, or 0.
double parseSeconds (const char* text)
{
    char* end = nullptr;
    const double seconds = std::strtod (text, &end);
    return end != text && *end == '\0' && std::isfinite (seconds) && seconds > 0.0 ? seconds : 0.0;
}
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameters and the editor code it links need JUCE's
    // message manager.
    const juce::ScopedJuceInitialiser_GUI juce;

    if (argc >= 2 && juce::String (argv[1]) == "--soak")
    {
        const double seconds = argc == 3 ? parseSeconds (argv[2]) : 0.0;
        if (seconds <= 0.0)
        {
            std::fprintf (stderr, "usage: kelvo-bench --soak SECONDS\n");
            return 2;
        }
        return soak (seconds);
    }

    return ProcessBlockBenchmarks::run (argc, argv);
}
