// SPDX-License-Identifier: GPL-3.0-or-later
// The stage kernel on the baseline instruction set: SSE2 on x86-64, NEON on
// arm64, plain C++ elsewhere or with KELVO_PORTABLE_SIMD.

#include "StageKernels.h"

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC push_options
 #include "KernelCodeGeneration.h"
#endif

#include "FloatVec4.h"
#include "StageKernel.h"

void runStageChannelsBaseline (const StageChannel (&io)[1], const StageConstants& c, int numSamples) noexcept
{
    runStageChannels<FloatVec4> (io, c, numSamples);
}

void runStageChannelsBaseline (const StageChannel (&io)[2], const StageConstants& c, int numSamples) noexcept
{
    runStageChannels<FloatVec4> (io, c, numSamples);
}

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC pop_options
#endif
