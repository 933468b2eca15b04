// SPDX-License-Identifier: GPL-3.0-or-later
// The stage kernel with eight bands in one AVX2 register. Only this unit is
// compiled for AVX2, and the engine calls it only when the CPU has AVX2.

#include "StageKernels.h"

// Every header with code of its own, the standard library's included, comes
// before the switch to AVX2: an inline function compiled here for AVX2 could
// be the copy the linker keeps for the whole binary, and a CPU without AVX2
// would then fault outside the kernel. Only the two headers templated on the
// vector type follow the switch, as their code is the kernel's.
#include "BandFilter.h"
#include "CrossoverStep.h"
#include "EnvelopeFollower.h"
#include "OnePole.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && ! defined(KELVO_PORTABLE_SIMD)
 #define KELVO_AVX2_KERNEL 1
 #include <immintrin.h>
#endif

#if KELVO_AVX2_KERNEL

bool avx2Available() noexcept
{
    return __builtin_cpu_supports ("avx2");
}

// Everything defined from here on may use AVX2.
 #if defined(__clang__)
  #pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx2")
  #include "KernelCodeGeneration.h"
 #endif

 #include "StageKernel.h"

namespace
{
// The FloatVec4 interface, eight lanes wide. Same IEEE operations lane by
// lane, so results match the other kernels bit for bit.
struct FloatVec8
{
    static constexpr int size = 8;
    __m256 v;

    static FloatVec8 load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
    static FloatVec8 broadcast (float x) noexcept { return { _mm256_set1_ps (x) }; }
    void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }

    // {first, second, 0, ...}, and the first two lanes back.
    static FloatVec8 pair (float first, float second) noexcept
    {
        return { _mm256_setr_ps (first, second, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f) };
    }
    float first() const noexcept { return _mm256_cvtss_f32 (v); }
    float second() const noexcept
    {
        const __m128 low = _mm256_castps256_ps128 (v);
        return _mm_cvtss_f32 (_mm_movehdup_ps (low));
    }

    // Members rather than friends: GCC applies the target pragma to these.
    FloatVec8 operator+ (FloatVec8 b) const noexcept { return { _mm256_add_ps (v, b.v) }; }
    FloatVec8 operator- (FloatVec8 b) const noexcept { return { _mm256_sub_ps (v, b.v) }; }
    FloatVec8 operator* (FloatVec8 b) const noexcept { return { _mm256_mul_ps (v, b.v) }; }
    FloatVec8 operator/ (FloatVec8 b) const noexcept { return { _mm256_div_ps (v, b.v) }; }

    static FloatVec8 maxKeepingSecond (FloatVec8 a, FloatVec8 b) noexcept { return { _mm256_max_ps (a.v, b.v) }; }
    static FloatVec8 minKeepingSecond (FloatVec8 a, FloatVec8 b) noexcept { return { _mm256_min_ps (a.v, b.v) }; }

    static FloatVec8 abs (FloatVec8 a) noexcept
    {
        return { _mm256_and_ps (a.v, _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff))) };
    }

    static FloatVec8 greaterMask (FloatVec8 a, FloatVec8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GT_OQ) }; }

    static FloatVec8 select (FloatVec8 mask, FloatVec8 trueXorFalse, FloatVec8 whenFalse) noexcept
    {
        return { _mm256_xor_ps (whenFalse.v, _mm256_and_ps (mask.v, trueXorFalse.v)) };
    }

    static FloatVec8 bitsXor (FloatVec8 a, FloatVec8 b) noexcept { return { _mm256_xor_ps (a.v, b.v) }; }

    float maxLane() const noexcept
    {
        const __m128 halves = _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
        const __m128 pairs = _mm_max_ps (halves, _mm_shuffle_ps (halves, halves, _MM_SHUFFLE (2, 3, 0, 1)));
        return _mm_cvtss_f32 (_mm_max_ps (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 0, 3, 2))));
    }

    // Lane i holds x[i].maxLane(): eight reductions as one transpose.
    static FloatVec8 maxOfEach (const FloatVec8* x) noexcept
    {
        const __m256 first = quadMax (pairMax (x[0].v, x[1].v), pairMax (x[2].v, x[3].v));
        const __m256 second = quadMax (pairMax (x[4].v, x[5].v), pairMax (x[6].v, x[7].v));
        return { _mm256_max_ps (_mm256_permute2f128_ps (first, second, 0x20), _mm256_permute2f128_ps (first, second, 0x31)) };
    }

    // Per 128-bit half, {a, b} -> {max a0 a2, max b0 b2, max a1 a3, max b1 b3}.
    static __m256 pairMax (__m256 a, __m256 b) noexcept { return _mm256_max_ps (_mm256_unpacklo_ps (a, b), _mm256_unpackhi_ps (a, b)); }

    // Per 128-bit half, the maxima of four vectors over that half.
    static __m256 quadMax (__m256 ab, __m256 cd) noexcept
    {
        return _mm256_max_ps (_mm256_shuffle_ps (ab, cd, _MM_SHUFFLE (1, 0, 1, 0)), _mm256_shuffle_ps (ab, cd, _MM_SHUFFLE (3, 2, 3, 2)));
    }
};
} // namespace

void runStageChannelsAvx2 (const StageChannel (&io)[1], const StageConstants& c, int numSamples) noexcept
{
    runStageChannels<FloatVec8> (io, c, numSamples);
}

void runStageChannelsAvx2 (const StageChannel (&io)[2], const StageConstants& c, int numSamples) noexcept
{
    runStageChannels<FloatVec8> (io, c, numSamples);
}

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif

#else

 #include "StageKernel.h"

bool avx2Available() noexcept { return false; }

void runStageChannelsAvx2 (const StageChannel (&)[1], const StageConstants&, int) noexcept {}
void runStageChannelsAvx2 (const StageChannel (&)[2], const StageConstants&, int) noexcept {}

#endif
