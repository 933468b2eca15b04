// SPDX-License-Identifier: GPL-3.0-or-later
// The orders in which hosts call a plug-in, through the built VST3 loaded
// with JUCE's plug-in hosting: nothing of the plug-in's code is linked here.

#include "support/BundlePaths.h"
#include "support/PluginHosting.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using kelvo::test::allFinite;
using kelvo::test::componentState;
using kelvo::test::pluginXml;
using kelvo::test::withComponentState;
using kelvo::test::withPluginXml;

constexpr int channels = 2;

// Settings that keep the engine busy: a non-neutral stage, gain match on.
const std::pair<const char*, const char*> busySettings[] = {
    { "Impact", "60" }, { "Tone", "-40" }, { "Focus", "70" }, { "X-Over", "150" }, { "Mix", "80" },
};

class HostCallOrder : public testing::Test
{
protected:
    void SetUp() override { manager.addDefaultFormats(); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        return kelvo::test::loadPlugin (manager, "VST3", kelvo::test::vst3Bundle(), 48000.0, 512);
    }

    static void set (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
    {
        auto& parameter = kelvo::test::parameterByName (instance, name);
        parameter.setValueNotifyingHost (parameter.getValueForText (text));
    }

    static void setBusy (juce::AudioPluginInstance& instance)
    {
        for (const auto& [name, text] : busySettings)
            set (instance, name, text);
    }

    // Runs the input through the instance in blocks of the given sizes (cycled)
    // and returns the output.
    static juce::AudioBuffer<float> run (juce::AudioPluginInstance& instance,
                                         const juce::AudioBuffer<float>& input,
                                         const std::vector<int>& blockSizes)
    {
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        size_t next = 0;

        for (int start = 0; start < output.getNumSamples();)
        {
            const int n = juce::jmin (blockSizes[next++ % blockSizes.size()], output.getNumSamples() - start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels, start, n);
            instance.processBlock (block, midi);
            start += n;
        }

        return output;
    }

    static float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float worst = 0.0f;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return worst;
    }

    juce::AudioPluginFormatManager manager;
};

} // namespace

TEST_F (HostCallOrder, AStateSavedWithGainMatchOffRestoresTheSwitchInASecondInstance)
{
    // The switch is no parameter a host can set: the first instance gets it
    // off the way a project brings it, as a saved state that says so.
    juce::MemoryBlock onState;
    auto first = load();
    setBusy (*first);
    first->getStateInformation (onState);
    const auto onXml = pluginXml (componentState (onState));
    ASSERT_FALSE (onXml.contains ("gainMatch"));

    const auto offXml = onXml.replace ("<Parameters>", "<Parameters gainMatch=\"0\">");
    const auto offState = withComponentState (onState, withPluginXml (componentState (onState), offXml));
    first->setStateInformation (offState.getData(), static_cast<int> (offState.getSize()));
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_EQ (pluginXml (componentState (saved)), offXml) << "the first instance took the switch from the state";

    auto second = load();
    second->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (pluginXml (componentState (again)), offXml);

    // And it sounds like it: after the first four-second window an instance
    // with the switch on pulls the shaped level back, the restored one not.
    auto withSwitchOn = load();
    withSwitchOn->setStateInformation (onState.getData(), static_cast<int> (onState.getSize()));
    const auto input = kelvo::test::kickAndBass (48000.0, 9.0);
    second->prepareToPlay (48000.0, 512);
    withSwitchOn->prepareToPlay (48000.0, 512);
    const auto restored = run (*second, input, { 512 });
    const auto matched = run (*withSwitchOn, input, { 512 });
    EXPECT_GT (std::abs (kelvo::test::rmsDb (restored, 48000.0, 7.0, 9.0) - kelvo::test::rmsDb (matched, 48000.0, 7.0, 9.0)), 0.5);
}

TEST_F (HostCallOrder, PrepareProcessReleaseAndPrepareAgainStartsAfreshAtEveryRate)
{
    auto instance = load();
    setBusy (*instance);

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const auto input = kelvo::test::kickAndBass (rate, 1.0);

        instance->prepareToPlay (rate, 512);
        const auto first = run (*instance, input, { 512 });
        instance->releaseResources();

        instance->prepareToPlay (rate, 512);
        const auto second = run (*instance, input, { 512 });
        instance->releaseResources();

        ASSERT_TRUE (allFinite (first));
        EXPECT_GT (maxDifference (first, input), 0.01f) << "the engine did nothing";
        EXPECT_EQ (maxDifference (first, second), 0.0f) << "preparation left state behind";
    }
}

TEST_F (HostCallOrder, BlockSizesVaryingBelowThePreparedMaximumChangeNothing)
{
    // With settled parameters and the gain match's windows out of play, the
    // output does not depend on how the host cuts the stream into blocks. A
    // VST3 host never exceeds the block size it prepared (the format's
    // wrappers size their buffers by it); longer blocks are covered against
    // the processor itself, in the unit tests and the audio fuzzer.
    const struct
    {
        const char* name;
        std::vector<int> sizes;
    } cases[] = {
        { "varying below the maximum", { 512, 1, 77, 300, 13, 511, 256, 2 } },
        { "the smallest blocks", { 1, 2, 3 } },
    };

    const auto input = kelvo::test::kickAndBass (48000.0, 1.0);
    auto reference = load();
    setBusy (*reference);
    set (*reference, "Mix", "100");
    reference->prepareToPlay (48000.0, 512);
    const auto expected = run (*reference, input, { 512 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = load();
        setBusy (*instance);
        set (*instance, "Mix", "100");
        instance->prepareToPlay (48000.0, 512);
        const auto output = run (*instance, input, c.sizes);

        ASSERT_TRUE (allFinite (output));
        EXPECT_LT (maxDifference (output, expected), 1.0e-5f);
    }
}

TEST_F (HostCallOrder, StateSavedWhileAudioRunsRestoresASecondInstanceThatSoundsTheSame)
{
    // A session: the project's crossover is set before audio starts; the
    // user automates the other controls while the transport plays and saves
    // mid-play; the transport stops (the host keeps processing silence) and
    // later restarts audio, which prepares the plug-in again. A second
    // instance loaded from the saved state must then sound the same.
    //
    // Preparation keeps the crossover's last tuning and the detector level
    // (which decays with 10 ms in silence): the crossover is not automated
    // here, and the silence lets the detector settle, as it does whenever
    // the transport stops.
    constexpr int blockSize = 256;
    auto first = load();
    set (*first, "X-Over", "150");
    first->prepareToPlay (48000.0, blockSize);

    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        const auto noise = kelvo::test::whiteNoise (48000.0, blockSize / 48000.0);
        juce::AudioBuffer<float> block;
        juce::MidiBuffer midi;
        while (playing)
        {
            block.makeCopyOf (noise, true);
            first->processBlock (block, midi);
            ++blocks;
        }

        const int silentBlocks = static_cast<int> (48000.0 * 1.5) / blockSize;
        for (int i = 0; i < silentBlocks; ++i)
        {
            block.clear();
            first->processBlock (block, midi);
        }
    });

    const auto waitForBlocks = [&blocks] (int count) {
        const int target = blocks + count;
        while (blocks < target)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    };

    const std::pair<const char*, const char*> automation[] = {
        { "Impact", "60" }, { "Tone", "-40" }, { "Focus", "70" }, { "Mix", "80" },
        { "Input Gain", "3.5" }, { "Impact Freq", "80" }, { "Audition", "Full" },
    };
    for (const auto& [name, text] : automation)
    {
        set (*first, name, text);
        waitForBlocks (2);
    }

    juce::MemoryBlock state;
    first->getStateInformation (state);
    waitForBlocks (4);
    playing = false;
    audio.join();

    auto second = load();
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto& firstParameters = first->getParameters();
    const auto& secondParameters = second->getParameters();
    ASSERT_EQ (firstParameters.size(), secondParameters.size());
    for (int i = 0; i < firstParameters.size(); ++i)
        EXPECT_EQ (firstParameters[i]->getValue(), secondParameters[i]->getValue()) << firstParameters[i]->getName (100);

    const auto input = kelvo::test::kickAndBass (48000.0, 1.0);
    first->releaseResources();
    first->prepareToPlay (48000.0, blockSize);
    second->prepareToPlay (48000.0, blockSize);
    const auto a = run (*first, input, { blockSize });
    const auto b = run (*second, input, { blockSize });

    EXPECT_GT (maxDifference (a, input), 0.01f) << "the engine did nothing";
    EXPECT_EQ (maxDifference (a, b), 0.0f);
}

TEST_F (HostCallOrder, ProcessingWithTheEditorOpenSoundsTheSameAsWithout)
{
    const auto input = kelvo::test::kickAndBass (48000.0, 1.0);

    auto plain = load();
    setBusy (*plain);
    plain->prepareToPlay (48000.0, 512);
    const auto expected = run (*plain, input, { 512 });

    auto instance = load();
    setBusy (*instance);
    instance->prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    const auto output = run (*instance, input, { 512 });
    editor.reset();

    EXPECT_EQ (maxDifference (output, expected), 0.0f);
}
