// SPDX-License-Identifier: GPL-3.0-or-later
// The activity queue between a writing and a reading thread, both at full
// speed and the reader now and then pausing so the queue fills. Built with
// ThreadSanitizer it reports any access to a record that the two threads do
// not order; in every build it checks what arrives.

#include "ActivityFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int total = 200000;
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

TEST (ActivityFifo, AWriterAndAReaderThreadPassWholeRecordsInOrderAndDropWhenFull)
{
    const auto fifo = std::make_unique<ActivityFifo>();
    std::vector<int> accepted;
    std::atomic<bool> writing { true };

    std::thread writer ([&]
    {
        for (int i = 0; i < total; ++i)
            if (fifo->push (recordNumber (i)))
                accepted.push_back (i);
        writing = false;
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
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        return true;
    };

    while (writing)
        if (! take())
            std::this_thread::yield();
    writer.join();
    while (take())
    {
    }

    EXPECT_TRUE (whole) << "a record arrived torn";
    EXPECT_EQ (received, accepted) << "what was accepted arrives, once and in order";
    EXPECT_LT (accepted.size(), static_cast<size_t> (total)) << "the queue never filled";
    EXPECT_GT (accepted.size(), static_cast<size_t> (ActivityFifo::capacity)) << "the reader never kept up";
}
