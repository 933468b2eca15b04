// SPDX-License-Identifier: GPL-3.0-or-later
// The activity queue between a writing and a reading thread, both at full
// speed and the reader now and then waiting until the queue has filled. Built with
// ThreadSanitizer it reports any access to a record that the two threads do
// not order; in every build it checks what arrives.

#include "ActivityFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int wanted = 50000;    // records the writer gets into the queue
constexpr int pauseEvery = 5000; // records read between the reader's pauses

// Every field from the sequence number, so a torn record shows.
ActivityRecord recordNumber (int i)
{
    ActivityRecord r;
    r.lowestGain = static_cast<float> (i);
    r.highestGain = static_cast<float> (i) + 0.5f;
    r.inputPeak = -static_cast<float> (i);
    r.outputPeak = static_cast<float> (i) * 2.0f;
    r.numSamples = i;
    r.sampleRate = static_cast<float> (i % 1000);
    return r;
}

bool isRecordNumber (const ActivityRecord& r, int i)
{
    const auto expected = recordNumber (i);
    return r.lowestGain == expected.lowestGain && r.highestGain == expected.highestGain
        && r.inputPeak == expected.inputPeak && r.outputPeak == expected.outputPeak
        && r.numSamples == expected.numSamples && r.sampleRate == expected.sampleRate;
}
} // namespace

// The writer numbers its records and pushes until the queue has taken
// `wanted` of them; now and then the reader stops until the writer has found
// the queue full. What arrives is whole, in order, exactly what was taken.
TEST (ActivityFifo, AWriterAndAReaderThreadPassWholeRecordsInOrderAndDropWhenFull)
{
    const auto fifo = std::make_unique<ActivityFifo>();
    std::vector<int> accepted;
    std::atomic<bool> writing { true };

    // Relaxed, like the writing flag: nothing here may order the two
    // threads' accesses to the records, or a race in the queue would hide.
    std::atomic<int> drops { 0 };

    std::thread writer ([&]
    {
        for (int i = 0; static_cast<int> (accepted.size()) < wanted; ++i)
        {
            if (fifo->push (recordNumber (i)))
                accepted.push_back (i);
            else
                drops.fetch_add (1, std::memory_order_relaxed);
        }
        writing.store (false, std::memory_order_relaxed);
    });

    std::vector<int> received;
    ActivityRecord record;
    bool whole = true;

    const auto take = [&]
    {
        if (! fifo->pop (record))
            return false;

        whole = whole && isRecordNumber (record, record.numSamples);
        received.push_back (record.numSamples);

        if (received.size() % pauseEvery == 0)
        {
            const int dropsBefore = drops.load (std::memory_order_relaxed);
            while (writing.load (std::memory_order_relaxed) && drops.load (std::memory_order_relaxed) == dropsBefore)
                std::this_thread::yield();
        }
        return true;
    };

    while (writing.load (std::memory_order_relaxed))
        if (! take())
            std::this_thread::yield();
    writer.join();
    while (take())
    {
    }

    EXPECT_TRUE (whole) << "a record arrived torn";
    EXPECT_EQ (received, accepted) << "what was taken arrives, once and in order";
    EXPECT_GT (drops.load(), 0) << "the queue never filled";
}
