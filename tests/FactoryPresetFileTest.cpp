// SPDX-License-Identifier: GPL-3.0-or-later
// The generated factory preset files, read back by JUCE's plug-in hosting the
// way a DAW's preset browser applies them. Nothing of the plug-in's code is
// linked here; the table is plain data.

#include "support/BundlePaths.h"
#include "support/PluginHosting.h"

#include "FactoryPresets.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The plug-in's saved XML as a map of parameter ID to value, plus whether the
// root says the GAIN MATCH switch is off.
struct SavedSetting
{
    std::map<juce::String, double> values;
    bool gainMatch = true;
};

SavedSetting readSetting (const juce::MemoryBlock& pluginState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), static_cast<int> (pluginState.getSize()));
    if (xml == nullptr)
        throw std::runtime_error ("the plug-in's state is not its XML");

    SavedSetting setting;
    setting.gainMatch = xml->getStringAttribute ("gainMatch") != "0";
    for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        setting.values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return setting;
}

// JUCE's LV2 hosting saves the plug-in's state as Turtle; the plug-in's blob
// is the base64 string under its StateString key.
juce::MemoryBlock lv2PluginState (const juce::MemoryBlock& hostState)
{
    const auto text = hostState.toString();
    const auto key = juce::String (KELVO_LV2_URI) + ":StateString>";
    if (! text.contains (key))
        throw std::runtime_error ("no plug-in state in: " + text.toStdString());

    const auto base64 = text.fromFirstOccurrenceOf (key, false, false)
                            .fromFirstOccurrenceOf ("\"", false, false)
                            .upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock blob;
    blob.fromBase64Encoding (base64);
    return blob;
}

void expectTableValues (const FactoryPresets::Preset& preset, const SavedSetting& setting)
{
    SCOPED_TRACE (preset.name);
    EXPECT_EQ (setting.gainMatch, preset.gainMatch);
    ASSERT_EQ (setting.values.size(), preset.settings().size());
    for (const auto& [id, value] : preset.settings())
    {
        ASSERT_TRUE (setting.values.count (id)) << id;
        EXPECT_EQ (setting.values.at (id), static_cast<double> (value)) << id;
    }
}

class FactoryPresetFiles : public testing::Test
{
protected:
    static void SetUpTestSuite() { kelvo::test::exposeLv2BundleInHome (juce::File (kelvo::test::lv2Bundle())); }

    void SetUp() override { manager.addDefaultFormats(); }

    std::unique_ptr<juce::AudioPluginInstance> load (const char* format, const juce::String& where)
    {
        return kelvo::test::loadPlugin (manager, format, where, sampleRate, blockSize);
    }

    juce::AudioPluginFormatManager manager;
};
} // namespace

TEST_F (FactoryPresetFiles, EachVstPresetSetsExactlyTheTablesValues)
{
    for (const auto& preset : FactoryPresets::all)
    {
        const auto file = juce::File (kelvo::test::vst3Presets()).getChildFile (juce::String (preset.name) + ".vstpreset");
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();

        // A fresh instance each time, so no value is left over from the last.
        auto instance = load ("VST3", kelvo::test::vst3Bundle());
        ASSERT_TRUE (kelvo::test::applyVstPreset (*instance, bytes)) << preset.name;

        juce::MemoryBlock hostState;
        instance->getStateInformation (hostState);
        const auto component = kelvo::test::componentState (hostState);
        expectTableValues (preset, readSetting (component));

        // What the plug-in saves again is the file's own component state, byte
        // for byte: the file holds exactly what the wrapper writes.
        const auto stored = juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + 48, component.getSize());
        EXPECT_EQ (stored, component) << preset.name;
    }
}

TEST_F (FactoryPresetFiles, EachLv2PresetIsListedAndSetsExactlyTheTablesValues)
{
    auto instance = load ("LV2", KELVO_LV2_URI);

    juce::StringArray programs;
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        programs.add (instance->getProgramName (i));

    for (const auto& preset : FactoryPresets::all)
    {
        const int index = programs.indexOf (preset.name);
        ASSERT_GE (index, 0) << preset.name << " is not among: " << programs.joinIntoString (", ");

        instance->setCurrentProgram (index);
        juce::MemoryBlock hostState;
        instance->getStateInformation (hostState);
        expectTableValues (preset, readSetting (lv2PluginState (hostState)));
    }
}
