// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// processBlock of the real processor at 48 kHz in stereo: three settings at
// four host block sizes, each with the engine's SIMD path and with its scalar
// reference, and the crossover's floor at each block size, followed by a
// side-by-side summary that gives every setting as a multiple of the floor.
namespace ProcessBlockBenchmarks
{
// Runs the benchmarks selected by the Google Benchmark flags in argv.
int run (int argc, char** argv);
} // namespace ProcessBlockBenchmarks
