// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's real thread pattern: an audio thread processing blocks while
// the message thread automates every parameter, toggles the gain match,
// saves and restores the state, and opens, paints and closes the editor.
// Built with ThreadSanitizer it reports any data race between them; in the
// other builds it still checks that the audio stays finite throughout.

#include "support/MessagePump.h"
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int rounds = 120;

// Runs the message queue for a while: the parameter tree's timer and the
// editor's repaint timer fire from here.
void runMessageLoopFor (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        kelvo::test::dispatchPendingMessages();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

class AudioThread
{
public:
    explicit AudioThread (KelvoEngineProcessor& p)
        : processor (p), signal (kelvo::test::kickAndBass (sampleRate, 2.0)), thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFiniteBlocks { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal, ch, position, blockSize);
            position = (position + blockSize) % (signal.getNumSamples() - blockSize);

            processor.processBlock (block, midi);

            if (! kelvo::test::allFinite (block))
                ++nonFiniteBlocks;
            ++blocks;
        }
    }

    KelvoEngineProcessor& processor;
    const juce::AudioBuffer<float> signal;
    std::atomic<bool> running { true };
    std::thread thread;
};

// The blocks the audio thread has processed. Read relaxed: the count must not
// order the audio thread's work before the message thread's, which would
// hide a race from ThreadSanitizer.
int blocksProcessed (const AudioThread& audio)
{
    return audio.blocks.load (std::memory_order_relaxed);
}

// Keeps the message loop running until the audio thread has processed `count`
// blocks in all; false if it has not within ten seconds.
bool waitForBlocks (const AudioThread& audio, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (blocksProcessed (audio) < count)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        runMessageLoopFor (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace

TEST (ThreadPattern, TheMessageThreadAutomatesSavesRestoresAndOpensTheEditorWhileAudioRuns)
{
    KelvoEngineProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    AudioThread audio (processor);
    juce::Random random (6);
    juce::MemoryBlock saved;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const int blocksBefore = blocksProcessed (audio);

        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (random.nextFloat());

        processor.setGainMatch (! processor.isGainMatchOn());

        if (round % 3 == 0)
            processor.getStateInformation (saved);
        else if (round % 3 == 2)
            processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

        if (round % 10 == 0)
        {
            // The host opens the window, it paints and ticks for a few frames, the user closes it.
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
            EXPECT_FALSE (image.isNull());
            runMessageLoopFor (std::chrono::milliseconds (80));
            editor.reset();
        }

        runMessageLoopFor (std::chrono::milliseconds (2));

        // The round ends only once audio has run through it: a block that
        // started after the round did, and finished before it ends.
        ASSERT_TRUE (waitForBlocks (audio, blocksBefore + 2)) << "no audio ran during the round";
    }

    audio.stop();
    EXPECT_EQ (audio.nonFiniteBlocks, 0);
}
