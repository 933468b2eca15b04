// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the built plug-in bundles through JUCE's own plug-in hosting, as a
// DAW would. Nothing of the plug-in's code is linked into this binary.

#include "support/BundlePaths.h"
#include "support/PluginHosting.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct Expected
{
    const char* name;
    const char* label;
    const char* defaultText;
    const char* hostFormattedText; // as a host formats the bare number
};

// In the plug-in's index order.
const Expected expectedParameters[] = {
    { "Input Gain", "dB", "0.0", "0" },      { "Output Gain", "dB", "0.0", "0" },
    { "Mix", "%", "100.0", "100" },          { "Oversampling", "", "Off", "Off" },
    { "Impact", "%", "0", "0" },             { "Tone", "%", "0", "0" },
    { "Focus", "%", "50", "50" },            { "X-Over", "Hz", "120", "120" },
    { "Impact Freq", "Hz", "60", "60" },     { "Tone Freq", "Hz", "100", "100" },
    { "Audition", "", "Full", "Full" },
};

struct Format
{
    const char* formatName;
    juce::String fileOrIdentifier;
    // VST3 carries index order, unit labels and the plug-in's own value texts.
    // JUCE 7's LV2 export writes neither units nor text conversion, and its
    // LV2 hosting lists parameters by URI and formats their numbers itself.
    bool carriesOrderLabelsAndTexts;
    // LV2 publishes a fixed set of ports: the stereo layout it was built with.
    bool canSwitchToMono;
};

std::ostream& operator<< (std::ostream& os, const Format& f) { return os << f.formatName; }

class HostedPlugin : public testing::TestWithParam<Format>
{
protected:
    static void SetUpTestSuite() { kelvo::test::exposeLv2BundleInHome (juce::File (kelvo::test::lv2Bundle())); }

    void SetUp() override { manager.addDefaultFormats(); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        return kelvo::test::loadPlugin (manager, GetParam().formatName, GetParam().fileOrIdentifier, sampleRate, blockSize);
    }

    static juce::AudioProcessorParameter& byName (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        return kelvo::test::parameterByName (instance, name);
    }

    // The plug-in's own parameters, without the bypass switch some wrappers add.
    static juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        for (auto* p : instance.getParameters())
            if (p != instance.getBypassParameter())
                result.add (p);
        return result;
    }

    // LV2 exchanges parameter values with the plug-in through its atom ports,
    // which only move while audio runs.
    static void runOneBlock (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> buffer (instance.getTotalNumInputChannels(), blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
    }

    static void expectPassThrough (juce::AudioPluginInstance& instance, int numChannels)
    {
        instance.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);

        for (int block = 0; block < 8; ++block)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            juce::AudioBuffer<float> input (buffer);
            instance.processBlock (buffer, midi);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i))
                        << "block " << block << " channel " << ch << " sample " << i;
        }

        instance.releaseResources();
    }

    juce::AudioPluginFormatManager manager;
};

TEST_P (HostedPlugin, PublishesElevenParametersWithNamesLabelsAndDefaults)
{
    auto instance = load();
    EXPECT_EQ (instance->getName(), "Kelvo Engine");

    const auto params = ownParameters (*instance);
    ASSERT_EQ (params.size(), 11);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.name);

        if (GetParam().carriesOrderLabelsAndTexts)
        {
            EXPECT_EQ (params[i]->getName (100), expected.name);
            EXPECT_EQ (params[i]->getLabel(), expected.label);
            EXPECT_EQ (params[i]->getCurrentValueAsText(), expected.defaultText);
        }
        else
        {
            EXPECT_EQ (byName (*instance, expected.name).getCurrentValueAsText(), expected.hostFormattedText);
        }
    }
}

TEST_P (HostedPlugin, HostSetValueSurvivesSaveAndRestore)
{
    juce::MemoryBlock state;
    {
        auto instance = load();
        auto& impact = byName (*instance, "Impact");
        impact.setValueNotifyingHost (impact.getValueForText ("60"));
        auto& audition = byName (*instance, "Audition");
        audition.setValueNotifyingHost (audition.getValueForText ("Delta"));
        ASSERT_EQ (impact.getCurrentValueAsText(), "60");
        instance->prepareToPlay (sampleRate, blockSize);
        runOneBlock (*instance);
        instance->getStateInformation (state);
    }

    auto restored = load();
    ASSERT_EQ (byName (*restored, "Impact").getCurrentValueAsText(), "0");
    restored->prepareToPlay (sampleRate, blockSize);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    runOneBlock (*restored);

    EXPECT_EQ (byName (*restored, "Impact").getCurrentValueAsText(), "60");
    EXPECT_EQ (byName (*restored, "Audition").getCurrentValueAsText(), "Delta");
}

TEST_P (HostedPlugin, StereoBlocksPassThroughAtDefaults)
{
    auto instance = load();
    ASSERT_EQ (instance->getTotalNumInputChannels(), 2);
    expectPassThrough (*instance, 2);
}

TEST_P (HostedPlugin, MonoBlocksPassThroughWhereTheFormatAllowsMono)
{
    auto instance = load();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());

    ASSERT_EQ (instance->setBusesLayout (mono), GetParam().canSwitchToMono);

    if (GetParam().canSwitchToMono)
        expectPassThrough (*instance, 1);
}

TEST_P (HostedPlugin, RefusesMismatchedLayouts)
{
    auto instance = load();
    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (juce::AudioChannelSet::mono());
    monoToStereo.outputBuses.add (juce::AudioChannelSet::stereo());

    EXPECT_FALSE (instance->setBusesLayout (monoToStereo));
}

TEST_P (HostedPlugin, TheHostsBypassFadesOverABlockAndPassesTheInputUntouchedAfter)
{
    // The switch the VST3 wrapper adds, or the LV2 enable port; it reaches
    // the plug-in with the next block. Impact and tone at +100 set the
    // processed signal well apart from the input.
    constexpr int block = 512;
    std::unique_ptr<juce::AudioPluginInstance> instances[2];
    for (auto& instance : instances)
    {
        instance = load();
        byName (*instance, "Impact").setValueNotifyingHost (1.0f);
        byName (*instance, "Tone").setValueNotifyingHost (1.0f);
        instance->prepareToPlay (sampleRate, block);
    }
    auto* bypass = instances[0]->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // Between two beats: on at block 113 (1.205 s), off at block 160 (1.707 s).
    constexpr int on = 113, off = 160;
    const auto input = kelvo::test::kickAndBass (sampleRate, 2.0);
    auto output = input, processed = input;
    juce::MidiBuffer midi;
    for (int index = 0, start = 0; start < input.getNumSamples(); ++index, start += block)
    {
        if (index == on || index == off)
            bypass->setValueNotifyingHost (index == on ? 1.0f : 0.0f);
        const int n = juce::jmin (block, input.getNumSamples() - start);
        juce::AudioBuffer<float> bypassed (output.getArrayOfWritePointers(), 2, start, n);
        juce::AudioBuffer<float> never (processed.getArrayOfWritePointers(), 2, start, n);
        instances[0]->processBlock (bypassed, midi);
        instances[1]->processBlock (never, midi);
    }

    // A fade adds at most |p - x| / 512 per sample to the larger of the two
    // signals' own steps; switched in one step, the output would jump by
    // |p - x|, here over 40 times the own step.
    for (const int at : { on * block, off * block })
    {
        SCOPED_TRACE (at);
        const int near = 4800;
        const float own = juce::jmax (kelvo::test::largestStep (input, at - near, at + near),
                                      kelvo::test::largestStep (processed, at - near, at + near));
        EXPECT_LE (kelvo::test::largestStep (output, at - near, at + near), 2.0f * own);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = (on + 1) * block; i < off * block; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Formats,
                          HostedPlugin,
                          testing::Values (Format { "VST3", kelvo::test::vst3Bundle(), true, true },
                                           Format { "LV2", KELVO_LV2_URI, false, false }),
                          [] (const testing::TestParamInfo<Format>& p) { return std::string (p.param.formatName); });
} // namespace
