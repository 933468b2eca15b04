#pragma once

struct StageChannel;
struct StageConstants;

// The stage kernel built for AVX2 (StageKernelAvx2.cpp), and whether this CPU
// can run it. Where the build has no AVX2 kernel, it is never available.
void runStageChannelsAvx2 (const StageChannel (&io)[1], const StageConstants& c, int numSamples) noexcept;
void runStageChannelsAvx2 (const StageChannel (&io)[2], const StageConstants& c, int numSamples) noexcept;
bool avx2Available() noexcept;
