// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

// Where the output stands between the processed signal and the untouched
// input as the host's bypass switches. A fade crosses the whole block the
// switch arrives in, but never fewer than `length` samples: a host sending
// blocks of a few samples would otherwise hear one block-wide step, so there
// the fade goes on over the following blocks until it has its length.
class BypassFade
{
public:
    // The processed signal's share at a block's first sample and where the
    // block's ramp heads (reached by the next block's first sample).
    struct Shares
    {
        float from;
        float to;
    };

    // Fades of at least `samples`. A bypass that has faded out stays so;
    // anything else counts as processing.
    void prepare (int samples) noexcept
    {
        const bool wasBypassed = isSettled (true);
        length = std::max (1, samples);
        position = wasBypassed ? 0 : length;
    }

    // True when a block in this state needs no fade: the output is wholly
    // the processed signal, or wholly the input.
    bool isSettled (bool bypassed) const noexcept { return position == (bypassed ? 0 : length); }

    // One block of numSamples (at least one) towards the given state.
    Shares advance (bool bypassed, int numSamples) noexcept
    {
        const float from = share();
        const int move = std::min (numSamples, length);
        position = bypassed ? std::max (0, position - move) : std::min (length, position + move);
        return { from, share() };
    }

private:
    float share() const noexcept { return static_cast<float> (position) / static_cast<float> (length); }

    // Counted in whole samples so both ends are reached exactly.
    int length = 1;
    int position = 1; // 0: the input alone, length: the processed signal alone
};
