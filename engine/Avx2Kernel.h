#pragma once

struct StageChannel;
struct StageConstants;

// The stage kernel built for AVX2 (StageKernelAvx2.cpp), and whether this CPU
// can run it. Where the build has no AVX2 kernel, it is never available.
void runStageChannelAvx2 (const StageChannel& io, const StageConstants& c, int numSamples) noexcept;
bool avx2Available() noexcept;
