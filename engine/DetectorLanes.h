// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BandFilter.h"
#include "EnvelopeFollower.h"

#include <cstddef>

// What the scalar detector and its SIMD lanes share.
namespace DetectorConstants
{
inline constexpr int numBands = 8;
inline constexpr float ratioFloor = 0.0005f; // keeps the ratio finite in silence
} // namespace DetectorConstants

// The eight detector bands of one channel as SIMD lanes, for any vector type
// Vec of 4 or 8 floats (FloatVec4, or the AVX2 kernel's own): every
// coefficient and piece of state as 8 / Vec::size vectors. It computes exactly
// what BandFilter and EnvelopeFollower compute band by band, and loads from
// and stores back to them around each block.
//
// Everything here is a template on Vec, so each instruction set's kernel gets
// its own copy and none can stand in for another at link time.
template <typename Vec>
class DetectorLanes
{
public:
    static constexpr int numBands = DetectorConstants::numBands;
    static constexpr std::size_t numVectors = numBands / Vec::size;

    void load (const BandFilter* filters, const EnvelopeFollower* fastIn, const EnvelopeFollower* slowIn) noexcept
    {
        for (std::size_t j = 0; j < numVectors; ++j)
        {
            const int first = Vec::size * static_cast<int> (j);
            b0[j] = gather (filters, first, &BandFilter::b0);
            b2[j] = gather (filters, first, &BandFilter::b2);
            a1[j] = gather (filters, first, &BandFilter::a1);
            a2[j] = gather (filters, first, &BandFilter::a2);
            z1[j] = gather (filters, first, &BandFilter::z1);
            z2[j] = gather (filters, first, &BandFilter::z2);
            fast[j].load (fastIn, first);
            slow[j].load (slowIn, first);
        }
    }

    void store (BandFilter* filters, EnvelopeFollower* fastOut, EnvelopeFollower* slowOut) const noexcept
    {
        for (std::size_t j = 0; j < numVectors; ++j)
        {
            const int first = Vec::size * static_cast<int> (j);
            scatter (z1[j], filters, first, &BandFilter::z1);
            scatter (z2[j], filters, first, &BandFilter::z2);
            scatter (fast[j].state, fastOut, first, &EnvelopeFollower::state);
            scatter (slow[j].state, slowOut, first, &EnvelopeFollower::state);
        }
    }

    // One low-band sample in; out each band's weighted transient amount, the
    // bands of several vectors already folded together, so that the largest
    // lane is the strongest transient (0 when no band sees an attack).
    Vec weightedTransients (float x, Vec k, const Vec (&weights)[numVectors]) noexcept
    {
        const auto zero = Vec::broadcast (0.0f);
        const auto one = Vec::broadcast (1.0f);
        const auto floor = Vec::broadcast (DetectorConstants::ratioFloor);
        const auto xv = Vec::broadcast (x);
        auto m = zero;

        for (std::size_t j = 0; j < numVectors; ++j)
        {
            // b1 is zero in a band-pass: the scalar b1 * x term can only add a
            // signed zero to z1, which no output sample can tell apart.
            const auto y = b0[j] * xv + z1[j];
            z1[j] = z2[j] - a1[j] * y;
            z2[j] = b2[j] * xv - a2[j] * y;

            const auto a = Vec::abs (y);
            fast[j].follow (a);
            slow[j].follow (a);

            const auto r = (fast[j].state - slow[j].state) / Vec::maxKeepingSecond (slow[j].state, floor);
            const auto t = Vec::minKeepingSecond (Vec::maxKeepingSecond (k * r, zero), one);
            m = Vec::maxKeepingSecond (t * weights[j], m);
        }

        return m;
    }

    // strongest[i] = the largest lane of transients[i], for n samples. The
    // lanes start at +0 and never take a NaN, so in whatever order they are
    // compared this is exactly the scalar running maximum.
    static void strongestOf (const Vec* transients, int n, float* strongest) noexcept
    {
        int i = 0;
        for (; i + Vec::size <= n; i += Vec::size)
            Vec::maxOfEach (transients + i).store (strongest + i);
        for (; i < n; ++i)
            strongest[i] = transients[i].maxLane();
    }

private:
    struct Followers
    {
        // release and 1 - release, and their bit differences to the attack
        // values, so that picking one is two logic operations.
        Vec release, releaseRest, attackXorRelease, attackRestXorReleaseRest, state;

        void load (const EnvelopeFollower* source, int first) noexcept
        {
            const auto one = Vec::broadcast (1.0f);
            const auto attack = gather (source, first, &EnvelopeFollower::attack);
            release = gather (source, first, &EnvelopeFollower::release);
            // 1 - coefficient, as the scalar follower forms it per sample.
            releaseRest = one - release;
            attackXorRelease = Vec::bitsXor (attack, release);
            attackRestXorReleaseRest = Vec::bitsXor (one - attack, releaseRest);
            state = gather (source, first, &EnvelopeFollower::state);
        }

        void follow (Vec a) noexcept
        {
            const auto rising = Vec::greaterMask (a, state);
            const auto coef = Vec::select (rising, attackXorRelease, release);
            const auto rest = Vec::select (rising, attackRestXorReleaseRest, releaseRest);
            state = coef * state + rest * a;
        }
    };

    template <typename Item, typename Field>
    static Vec gather (const Item* items, int first, Field field) noexcept
    {
        float x[Vec::size];
        for (int i = 0; i < Vec::size; ++i)
            x[i] = items[first + i].*field;
        return Vec::load (x);
    }

    template <typename Item, typename Field>
    static void scatter (Vec v, Item* items, int first, Field field) noexcept
    {
        float x[Vec::size];
        v.store (x);
        for (int i = 0; i < Vec::size; ++i)
            items[first + i].*field = x[i];
    }

    Vec b0[numVectors], b2[numVectors], a1[numVectors], a2[numVectors];
    Vec z1[numVectors], z2[numVectors];
    Followers fast[numVectors], slow[numVectors];
};
