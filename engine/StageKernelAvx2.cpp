// The stage kernel with eight bands in one AVX2 register. Only this unit is
// compiled for AVX2, and the engine calls it only when the CPU has AVX2.

#include "Avx2Kernel.h"
#include "BandFilter.h"
#include "EnvelopeFollower.h"

#include <cmath>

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
