// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ballistics of one peak meter, in audio time: the bar jumps up to a
// block's peak and falls at a fixed rate, a hold mark keeps the highest peak
// for a while, and a clip flag stays set once a peak reached full scale
// until it is cleared. Without audio nothing moves.
class PeakMeter
{
public:
    static constexpr float floorDb = -60.0f;       // the bottom of the scale
    static constexpr float fallDbPerSecond = 20.0f;
    static constexpr double holdSeconds = 1.5;

    // One block's peak (linear) lasting the given audio time.
    void add (float peak, double seconds) noexcept;

    void clearClip() noexcept { clipped = false; }

    float levelDb() const noexcept { return level; }
    float holdDb() const noexcept { return hold; }
    bool isClipped() const noexcept { return clipped; }

private:
    float level = floorDb;
    float hold = floorDb;
    double holdAge = 0.0;
    bool clipped = false;
};
