// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessorFixture.h"
#include "support/ScopedHome.h"

using namespace kelvo::test;

TEST (ProcessorShell, CapabilityAnswers)
{
    KelvoEngineProcessor processor;

    EXPECT_EQ (processor.getName(), "Kelvo Engine");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (ProcessorShell, OneProgramNamedDefault)
{
    KelvoEngineProcessor processor;

    // Only index 0 has a name; every other index, negative ones included, gives empty text.
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (1), "");
    EXPECT_EQ (processor.getProgramName (5), "");
    EXPECT_EQ (processor.getProgramName (-1), "");

    // Switching or renaming programs has no effect: the current program stays 0 and the name stays
    // "Default".
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (ProcessorShell, StereoBusesNamedInputAndOutput)
{
    KelvoEngineProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canRemoveBus (false));
}

// A layout is accepted only when input and output are the same set and that set is mono or stereo.
// Disabled buses and multichannel sets are refused.
TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereo)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; Set in, out; bool accepted; };
    const Case cases[] = {
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
        { "quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false },
        { "both disabled", Set::disabled(), Set::disabled(), false },
        { "no input, stereo out", Set::disabled(), Set::stereo(), false },
    };

    KelvoEngineProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);
    }

    // A layout with no buses at all is refused as well.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (processor.isBusesLayoutSupported (noBuses));
}

TEST (ProcessorShell, SwitchesToMonoLayout)
{
    KelvoEngineProcessor processor;

    // Checks that the switch reports success before the channel counts are read.
    EXPECT_TRUE (useMonoLayout (processor));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
}

TEST (ProcessorShell, InstancesAreIndependent)
{
    KelvoEngineProcessor a, b;
    // Changing one instance must leave a second instance's parameters and gain-match switch at
    // their defaults.
    setPlain (a, ParameterLayout::IDs::impact, 60.0f);
    a.setGainMatch (false);

    EXPECT_EQ (plain (b, ParameterLayout::IDs::impact), 0.0f);
    EXPECT_TRUE (b.isGainMatchOn());
}

TEST (ProcessorShell, EachCreateEditorCallReturnsANewEditor)
{
    KelvoEngineProcessor processor;
    // Each editor goes into its own unique_ptr, so both are released when the test ends.
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());

    ASSERT_NE (first, nullptr);
    EXPECT_NE (first.get(), second.get());
}

//==============================================================================
namespace
{
// Builds the preset folder path under a given home, so each test can check the processor's folder
// inside its own home.
juce::File presetFolderUnder (const juce::File& home)
{
    return home.getChildFile (".config/QuorvelAudio/Kelvo Engine/Presets");
}
} // namespace

TEST (PresetFolder, CreatedWithMissingParentsAndLeftEmpty)
{
    const ScopedHome home;
    const auto folder = presetFolderUnder (home.path());
    // The maker folder above the preset folder does not exist yet, so construction has to create
    // missing parent folders too.
    ASSERT_FALSE (folder.getParentDirectory().getParentDirectory().exists());

    KelvoEngineProcessor processor;

    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (PresetFolder, ExistingFolderIsLeftAlone)
{
    const ScopedHome home;
    const auto folder = presetFolderUnder (home.path());
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto preset = folder.getChildFile ("Mine.preset");
    ASSERT_TRUE (preset.replaceWithText ("keep me"));

    // Two constructions must neither clear the existing folder nor overwrite the preset in it.
    KelvoEngineProcessor first;
    KelvoEngineProcessor second;

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (preset.loadFileAsString(), "keep me");
}

TEST (PresetFolder, ConstructionSucceedsWhenTheFolderCannotBeMade)
{
    const ScopedHome home;
    // A plain file where the maker's folder should be: nothing can be created below it.
    const auto blocker = home.path().getChildFile (".config/QuorvelAudio");
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    KelvoEngineProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_FALSE (presetFolderUnder (home.path()).exists());
    // With default settings the lone sample comes out unchanged. This shows that processing still
    // works after the folder could not be made.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.5f);
}
