// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

// The cost no kernel can go under: the crossover's loop-carried recursion
// alone, both channels side by side in one register as the stage kernels run
// it, over a block of the benchmark programme at the engine's crossover.
namespace CrossoverFloor
{
// Times one block of blockSize stereo frames per iteration and reports the
// cost per frame in the counter "per_frame", like the processBlock rows.
void run (benchmark::State& state, int blockSize);
} // namespace CrossoverFloor
