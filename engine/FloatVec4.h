// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Four floats processed as one: SSE2 on x86-64, NEON on arm64, plain arrays
// elsewhere or when KELVO_PORTABLE_SIMD is set. Every operation is the IEEE
// single-precision operation of the scalar code, lane by lane, so a kernel
// written with it gives bit-identical results to its scalar twin.

#if ! defined(KELVO_PORTABLE_SIMD) && (defined(__SSE2__) || defined(_M_X64))
 #define KELVO_SIMD_SSE2 1
 #include <emmintrin.h>
#elif ! defined(KELVO_PORTABLE_SIMD) && defined(__ARM_NEON) && defined(__aarch64__)
 #define KELVO_SIMD_NEON 1
 #include <arm_neon.h>
#else
 #define KELVO_SIMD_PORTABLE 1
 #include <cmath>
 #include <cstdint>
 #include <cstring>
#endif

struct FloatVec4
{
    // DetectorLanes splits its eight bands into 8 / size vectors, so with this type each channel's
    // bands fill two vectors.
    static constexpr int size = 4;

#if KELVO_SIMD_SSE2
    __m128 v;

    // The unaligned load and store only need p to point at four floats; no 16-byte alignment is
    // assumed.
    static FloatVec4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    static FloatVec4 broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    // {first, second, 0, 0}, and the first two lanes back.
    static FloatVec4 pair (float first, float second) noexcept { return { _mm_setr_ps (first, second, 0.0f, 0.0f) }; }
    // Lane 0 is read directly; second() shuffles lane 1 into every lane and then reads lane 0.
    float first() const noexcept { return _mm_cvtss_f32 (v); }
    float second() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    // Each operator is one IEEE single-precision operation per lane, the same rounding as the
    // scalar + - * /.
    friend FloatVec4 operator+ (FloatVec4 a, FloatVec4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend FloatVec4 operator- (FloatVec4 a, FloatVec4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend FloatVec4 operator* (FloatVec4 a, FloatVec4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend FloatVec4 operator/ (FloatVec4 a, FloatVec4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

    // a if a > b, else b: like std::max (b, a), so b wins ties and NaNs in a.
    static FloatVec4 maxKeepingSecond (FloatVec4 a, FloatVec4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
    // a if a < b, else b.
    static FloatVec4 minKeepingSecond (FloatVec4 a, FloatVec4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }

    // Clears the sign bit of each lane with a bit mask, so -0 gives +0 and every other value keeps
    // its magnitude bits, as std::abs does.
    static FloatVec4 abs (FloatVec4 a) noexcept
    {
        return { _mm_and_ps (a.v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))) };
    }

    // All bits set in the lanes where a > b.
    static FloatVec4 greaterMask (FloatVec4 a, FloatVec4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }

    // Lane by lane: mask ? whenTrue : whenFalse, given whenFalse and the bits
    // whenTrue ^ whenFalse. Pure bit logic, so the values are exact.
    static FloatVec4 select (FloatVec4 mask, FloatVec4 trueXorFalse, FloatVec4 whenFalse) noexcept
    {
        // With the mask all ones this is whenFalse ^ (whenTrue ^ whenFalse) = whenTrue; with it
        // all zeros it is whenFalse ^ 0 = whenFalse, so attack or release is picked without
        // arithmetic.
        return { _mm_xor_ps (whenFalse.v, _mm_and_ps (mask.v, trueXorFalse.v)) };
    }

    // Forms the trueXorFalse operand of select, which DetectorLanes works out once per block
    // rather than per sample.
    static FloatVec4 bitsXor (FloatVec4 a, FloatVec4 b) noexcept { return { _mm_xor_ps (a.v, b.v) }; }

    // The largest lane, for lanes that hold no NaN.
    float maxLane() const noexcept
    {
        // Swapping neighbouring lanes gives max (v0, v1) in lanes 0 and 1 and max (v2, v3) in
        // lanes 2 and 3; swapping halves then puts the overall maximum in lane 0. For {1, 5, 2,
        // 3}: pairs {5, 5, 3, 3}, lane 0 = max (5, 3) = 5.
        const __m128 pairs = _mm_max_ps (v, _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)));
        return _mm_cvtss_f32 (_mm_max_ps (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 0, 3, 2))));
    }

    // Lane i holds x[i].maxLane(): four reductions as one transpose, for lanes
    // that hold no NaN.
    static FloatVec4 maxOfEach (const FloatVec4* x) noexcept
    {
        // unpacklo (a, b) = {a0, b0, a1, b1} and unpackhi = {a2, b2, a3, b3}, so pairMax holds
        // partial maxima of a and b interleaved; movelh and movehl then line up the other halves,
        // leaving lane i with the maximum of all four lanes of x[i].
        const auto pairMax = [] (__m128 a, __m128 b) { return _mm_max_ps (_mm_unpacklo_ps (a, b), _mm_unpackhi_ps (a, b)); };
        const __m128 ab = pairMax (x[0].v, x[1].v);
        const __m128 cd = pairMax (x[2].v, x[3].v);
        return { _mm_max_ps (_mm_movelh_ps (ab, cd), _mm_movehl_ps (cd, ab)) };
    }
#elif KELVO_SIMD_NEON
    // The NEON branch is taken only on arm64 with NEON and no portable override; the SSE2 test
    // comes first, so an x86-64 build never reaches it.
    float32x4_t v;

    static FloatVec4 load (const float* p) noexcept { return { vld1q_f32 (p) }; }
    static FloatVec4 broadcast (float x) noexcept { return { vdupq_n_f32 (x) }; }
    void store (float* p) const noexcept { vst1q_f32 (p, v); }

    static FloatVec4 pair (float first, float second) noexcept
    {
        return { vsetq_lane_f32 (second, vsetq_lane_f32 (first, vdupq_n_f32 (0.0f), 0), 1) };
    }
    float first() const noexcept { return vgetq_lane_f32 (v, 0); }
    float second() const noexcept { return vgetq_lane_f32 (v, 1); }

    friend FloatVec4 operator+ (FloatVec4 a, FloatVec4 b) noexcept { return { vaddq_f32 (a.v, b.v) }; }
    friend FloatVec4 operator- (FloatVec4 a, FloatVec4 b) noexcept { return { vsubq_f32 (a.v, b.v) }; }
    friend FloatVec4 operator* (FloatVec4 a, FloatVec4 b) noexcept { return { vmulq_f32 (a.v, b.v) }; }
    friend FloatVec4 operator/ (FloatVec4 a, FloatVec4 b) noexcept { return { vdivq_f32 (a.v, b.v) }; }

    // Built from a compare and bit select rather than vmaxq_f32, so a tie or a NaN in either
    // operand yields b, matching _mm_max_ps and the scalar x > y ? x : y.
    static FloatVec4 maxKeepingSecond (FloatVec4 a, FloatVec4 b) noexcept
    {
        return { vbslq_f32 (vcgtq_f32 (a.v, b.v), a.v, b.v) };
    }

    // Same pattern with a less-than compare: b wins ties and NaNs, as _mm_min_ps does.
    static FloatVec4 minKeepingSecond (FloatVec4 a, FloatVec4 b) noexcept
    {
        return { vbslq_f32 (vcltq_f32 (a.v, b.v), a.v, b.v) };
    }

    static FloatVec4 abs (FloatVec4 a) noexcept { return { vabsq_f32 (a.v) }; }

    // The compare yields integer lanes of all ones or all zeros; they are reinterpreted as float
    // only to be passed to select.
    static FloatVec4 greaterMask (FloatVec4 a, FloatVec4 b) noexcept
    {
        return { vreinterpretq_f32_u32 (vcgtq_f32 (a.v, b.v)) };
    }

    // The same xor-and-mask selection as the SSE path, done on the integer view so no float
    // arithmetic touches the bits.
    static FloatVec4 select (FloatVec4 mask, FloatVec4 trueXorFalse, FloatVec4 whenFalse) noexcept
    {
        const auto bits = vandq_u32 (vreinterpretq_u32_f32 (mask.v), vreinterpretq_u32_f32 (trueXorFalse.v));
        return { vreinterpretq_f32_u32 (veorq_u32 (vreinterpretq_u32_f32 (whenFalse.v), bits)) };
    }

    static FloatVec4 bitsXor (FloatVec4 a, FloatVec4 b) noexcept
    {
        return { vreinterpretq_f32_u32 (veorq_u32 (vreinterpretq_u32_f32 (a.v), vreinterpretq_u32_f32 (b.v))) };
    }

    // vmaxvq_f32 reduces across all four lanes in one instruction; lanes are required to hold no
    // NaN.
    float maxLane() const noexcept { return vmaxvq_f32 (v); }

    // Each vpmaxq_f32 takes pairwise maxima of adjacent lanes from both operands, so two levels of
    // it reduce x[0] to x[3] to one lane each, in order.
    static FloatVec4 maxOfEach (const FloatVec4* x) noexcept
    {
        return { vpmaxq_f32 (vpmaxq_f32 (x[0].v, x[1].v), vpmaxq_f32 (x[2].v, x[3].v)) };
    }
#else
    // Plain arrays, so each operation below is ordinary scalar float code applied four times.
    float v[4];

    static FloatVec4 load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    static FloatVec4 broadcast (float x) noexcept { return { { x, x, x, x } }; }
    static FloatVec4 pair (float first, float second) noexcept { return { { first, second, 0.0f, 0.0f } }; }
    float first() const noexcept { return v[0]; }
    float second() const noexcept { return v[1]; }
    void store (float* p) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }

    // Applies op to matching lanes of a and b and builds the result by aggregate initialisation.
    template <typename Op>
    static FloatVec4 map (FloatVec4 a, FloatVec4 b, Op op) noexcept
    {
        return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
    }

    friend FloatVec4 operator+ (FloatVec4 a, FloatVec4 b) noexcept { return map (a, b, [] (float x, float y) { return x + y; }); }
    friend FloatVec4 operator- (FloatVec4 a, FloatVec4 b) noexcept { return map (a, b, [] (float x, float y) { return x - y; }); }
    friend FloatVec4 operator* (FloatVec4 a, FloatVec4 b) noexcept { return map (a, b, [] (float x, float y) { return x * y; }); }
    friend FloatVec4 operator/ (FloatVec4 a, FloatVec4 b) noexcept { return map (a, b, [] (float x, float y) { return x / y; }); }

    // x > y ? x : y keeps y on ties and NaNs, the same choice the SSE and NEON paths make.
    static FloatVec4 maxKeepingSecond (FloatVec4 a, FloatVec4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x > y ? x : y; });
    }

    static FloatVec4 minKeepingSecond (FloatVec4 a, FloatVec4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return x < y ? x : y; });
    }

    static FloatVec4 abs (FloatVec4 a) noexcept { return { { std::abs (a.v[0]), std::abs (a.v[1]), std::abs (a.v[2]), std::abs (a.v[3]) } }; }

    // All-ones bits form a NaN pattern as a float; the mask is only ever read back through bits in
    // select, never used in arithmetic.
    static FloatVec4 greaterMask (FloatVec4 a, FloatVec4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return fromBits (x > y ? ~0u : 0u); });
    }

    static FloatVec4 select (FloatVec4 mask, FloatVec4 trueXorFalse, FloatVec4 whenFalse) noexcept
    {
        FloatVec4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = fromBits (bits (whenFalse.v[i]) ^ (bits (mask.v[i]) & bits (trueXorFalse.v[i])));
        return r;
    }

    static FloatVec4 bitsXor (FloatVec4 a, FloatVec4 b) noexcept
    {
        return map (a, b, [] (float x, float y) { return fromBits (bits (x) ^ bits (y)); });
    }

    // memcpy copies the float's representation into an integer, giving the bits without a pointer
    // cast.
    static std::uint32_t bits (float x) noexcept
    {
        std::uint32_t u;
        std::memcpy (&u, &x, sizeof u);
        return u;
    }

    static float fromBits (std::uint32_t u) noexcept
    {
        float x;
        std::memcpy (&x, &u, sizeof x);
        return x;
    }

    // Reduces in pairs, (v0, v1) then (v2, v3), then the two winners; without NaNs any order gives
    // the same maximum.
    float maxLane() const noexcept
    {
        const float a = v[0] > v[1] ? v[0] : v[1];
        const float b = v[2] > v[3] ? v[2] : v[3];
        return a > b ? a : b;
    }

    // Four separate reductions, lane i holding the largest lane of x[i], as the SSE and NEON
    // transposes produce.
    static FloatVec4 maxOfEach (const FloatVec4* x) noexcept
    {
        return { { x[0].maxLane(), x[1].maxLane(), x[2].maxLane(), x[3].maxLane() } };
    }
#endif
};
