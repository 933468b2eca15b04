// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// What one processed block did, as the editor's activity display shows it.
struct ActivityRecord
{
    float lowestGain = 1.0f;  // the low band's smoothed gain, linear, over
    float highestGain = 1.0f; // the block's samples and channels
    float inputPeak = 0.0f;   // after the input gain, linear
    float outputPeak = 0.0f;  // what leaves the plug-in, linear
    std::int32_t numSamples = 0;
    float sampleRate = 0.0f;
};

// Hands records from the audio thread to the message thread: one writer, one
// reader, a fixed number of slots and no lock. A push never waits and never
// allocates; when the reader falls behind (or no editor is open to read)
// the newest records are dropped, so what is read is always a run of
// consecutive blocks.
class ActivityFifo
{
public:
    static constexpr std::uint32_t capacity = 512; // a power of two

    // Audio thread: false when full and the record was dropped.
    bool push (const ActivityRecord& record) noexcept
    {
        const auto write = writeCount.load (std::memory_order_relaxed);
        if (write - readCount.load (std::memory_order_acquire) == capacity)
            return false;

        slots[write % capacity] = record;
        writeCount.store (write + 1, std::memory_order_release);
        return true;
    }

    // Message thread: the oldest record into `record`, or false when empty.
    bool pop (ActivityRecord& record) noexcept
    {
        const auto read = readCount.load (std::memory_order_relaxed);
        if (read == writeCount.load (std::memory_order_acquire))
            return false;

        record = slots[read % capacity];
        readCount.store (read + 1, std::memory_order_release);
        return true;
    }

    // Message thread: drops everything pushed so far.
    void discardAll() noexcept
    {
        readCount.store (writeCount.load (std::memory_order_acquire), std::memory_order_release);
    }

private:
    static_assert ((capacity & (capacity - 1)) == 0, "the counters wrap around a multiple of the capacity");
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free, "the audio thread must never wait on a lock");

    std::array<ActivityRecord, capacity> slots {};

    // Counts of records ever written and read; they wrap together.
    std::atomic<std::uint32_t> writeCount { 0 };
    std::atomic<std::uint32_t> readCount { 0 };
};
