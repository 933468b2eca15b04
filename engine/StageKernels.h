// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct StageChannel;
struct StageConstants;

// The stage kernel, built once for the baseline instruction set (SSE2, NEON
// or plain C++; StageKernelBaseline.cpp) and once for AVX2
// (StageKernelAvx2.cpp), and whether this CPU can run the AVX2 build. Where
// the build has no AVX2 kernel, it is never available.
void runStageChannelsBaseline (const StageChannel (&io)[1], const StageConstants& c, int numSamples) noexcept;
void runStageChannelsBaseline (const StageChannel (&io)[2], const StageConstants& c, int numSamples) noexcept;
void runStageChannelsAvx2 (const StageChannel (&io)[1], const StageConstants& c, int numSamples) noexcept;
void runStageChannelsAvx2 (const StageChannel (&io)[2], const StageConstants& c, int numSamples) noexcept;
bool avx2Available() noexcept;
