// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessorFixture.h"

#include <optional>
#include <set>

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
// The exact text a fresh instance saves: every parameter at its default, in alphabetical order of
// id. The tests compare whole blobs against it, so any change in order, spacing or number format
// must be made here too.
const juce::String freshXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"
    "<PARAM id=\"audition\" value=\"0.0\"/><PARAM id=\"focus\" value=\"50.0\"/>"
    "<PARAM id=\"impact\" value=\"0.0\"/><PARAM id=\"impactFreq\" value=\"60.0\"/>"
    "<PARAM id=\"inputGain\" value=\"0.0\"/><PARAM id=\"mix\" value=\"100.0\"/>"
    "<PARAM id=\"outputGain\" value=\"0.0\"/><PARAM id=\"oversampling\" value=\"0.0\"/>"
    "<PARAM id=\"range\" value=\"120.0\"/><PARAM id=\"tone\" value=\"0.0\"/>"
    "<PARAM id=\"toneFreq\" value=\"100.0\"/></Parameters>";

// Sets every parameter away from its default.
void changeEverything (KelvoEngineProcessor& processor)
{
    setPlain (processor, IDs::inputGain, -3.5f);
    setPlain (processor, IDs::outputGain, 2.7f);
    setPlain (processor, IDs::mix, 62.5f);
    setPlain (processor, IDs::oversampling, 2.0f);
    setPlain (processor, IDs::impact, 60.0f);
    setPlain (processor, IDs::tone, -40.0f);
    setPlain (processor, IDs::focus, 70.0f);
    setPlain (processor, IDs::range, 180.0f);
    setPlain (processor, IDs::impactFreq, 45.0f);
    setPlain (processor, IDs::toneFreq, 150.0f);
    setPlain (processor, IDs::audition, 3.0f);
}

// Builds a Parameters document with every id except missingId. It has no XML declaration, and
// impact is 25.0 so a load can be seen to take effect. Every other parameter is 0.0, which
// toneFreq's range turns into 40.0 on load, as the test below expects.
juce::String paramsWithout (const juce::String& missingId)
{
    juce::String xml = "<Parameters>";
    // Same order as freshXml, so the saved document keeps this order with only the missing id
    // moved.
    for (const auto* id : { "audition", "focus", "impact", "impactFreq", "inputGain", "mix",
                            "outputGain", "oversampling", "range", "tone", "toneFreq" })
        if (missingId != id)
            xml << "<PARAM id=\"" << id << "\" value=\"" << (juce::String (id) == "impact" ? "25.0" : "0.0") << "\"/>";
    return xml + "</Parameters>";
}

// Collects the index of each parameter the processor reports as changed. Because it is a set,
// several notifications for one parameter count once, so its size is the number of distinct
// parameters touched.
struct HostListener final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::set<int> changed;
};
} // namespace

// The blob is the 4-byte magic "VC2!", then a 4-byte little-endian length, then the XML text, then
// a zero byte. The length is therefore the total size minus 9: a 500-byte text gives a 509-byte
// blob whose length field reads 500.
TEST (State, FreshInstanceSavesTheDocumentedBlob)
{
    KelvoEngineProcessor processor;
    const auto blob = saveState (processor);

    // At least 9 bytes are needed before the header and the final byte below can be read.
    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);
    EXPECT_EQ (xmlText (blob), freshXml);
    EXPECT_EQ (blob, blobFromXml (freshXml));
}

TEST (State, FractionalValuesUseTheFrameworkNumberFormat)
{
    // The step snap computes -12 + 0.1f * 147, which is 2.6999998f, not 2.7f;
    // either way the text carries the stored float widened to double.
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::outputGain, 2.7f);
    setPlain (processor, IDs::mix, 0.5f);
    ASSERT_EQ (plain (processor, IDs::outputGain), 2.6999998f);

    const auto xml = xmlText (saveState (processor));
    EXPECT_TRUE (xml.contains ("<PARAM id=\"outputGain\" value=\"2.699999809265137\"/>")) << xml;
    EXPECT_TRUE (xml.contains ("<PARAM id=\"mix\" value=\"0.5\"/>")) << xml;

    // Focus moves in whole steps, so 2.7 loads as 3 and is written back as "3.0".
    const auto loaded = blobFromXml ("<Parameters><PARAM id=\"focus\" value=\"2.7\"/></Parameters>");
    processor.setStateInformation (loaded.getData(), static_cast<int> (loaded.getSize()));
    EXPECT_TRUE (xmlText (saveState (processor)).contains ("<PARAM id=\"focus\" value=\"3.0\"/>"));
}

// changeEverything moves all 11 parameters off their defaults, so a correct load must notify the
// host about 11 distinct indices.
TEST (State, RoundTripRestoresEveryParameterAndNotifiesTheHost)
{
    KelvoEngineProcessor processor;
    changeEverything (processor);
    const auto saved = snapshot (processor);
    const auto blob = saveState (processor);

    KelvoEngineProcessor other;
    HostListener host;
    // The listener is attached only around the load, so only notifications caused by
    // setStateInformation are counted.
    other.addListener (&host);
    other.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    other.removeListener (&host);

    EXPECT_EQ (snapshot (other), saved);
    EXPECT_EQ (host.changed.size(), 11u);
    // The restored instance must save byte for byte what the first one saved.
    EXPECT_EQ (saveState (other), blob);
}

TEST (State, LoadingBringsBackValuesChangedSinceTheSave)
{
    KelvoEngineProcessor processor;
    const auto defaults = snapshot (processor);
    const auto blob = saveState (processor);

    // Values changed after the save must all be reverted by the load, not merely left alone.
    changeEverything (processor);
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_EQ (snapshot (processor), defaults);
}

TEST (State, LowerCaseRootLoads)
{
    KelvoEngineProcessor processor;
    const auto blob = blobFromXml ("<parameters><PARAM id=\"impact\" value=\"42.0\"/></parameters>");
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    // Both "Parameters" and "parameters" are accepted as the root tag; other roots are rejected in
    // the malformed cases.
    EXPECT_EQ (plain (processor, IDs::impact), 42.0f);
}

TEST (State, MissingParameterTakesItsDefaultAndIsAppendedLast)
{
    KelvoEngineProcessor processor;
    // Focus is moved away from its default first, so a reading of 50 proves the missing parameter
    // was reset rather than kept.
    setPlain (processor, IDs::focus, 80.0f);

    const auto blob = blobFromXml (paramsWithout ("focus"));
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_EQ (plain (processor, IDs::focus), 50.0f);
    EXPECT_EQ (plain (processor, IDs::impact), 25.0f);

    const auto xml = xmlText (saveState (processor));
    // The parameter absent from the loaded document is added after the ones it had, not in its
    // alphabetical place.
    EXPECT_TRUE (xml.endsWith ("<PARAM id=\"toneFreq\" value=\"40.0\"/><PARAM id=\"focus\" value=\"50.0\"/></Parameters>"))
        << xml;
}

TEST (State, ValuesAreSnappedAndClampedOnLoad)
{
    struct Case { const char* id; const char* value; float expected; };
    // Loaded values are clamped to the range and snapped to the step: range 500 becomes 250 and
    // impact 12.6 becomes 13. Oversampling rounds to the nearest choice, so 1.6 becomes 2 and 1.4
    // becomes 1. Audition 7 becomes the last choice, 3. Text that isn't a number ends at 60 for
    // range, not at its default of 120, and an empty mix gives 0.
    const Case cases[] = {
        { "range", "500", 250.0f },           { "range", "not a number", 60.0f },
        { "impact", "-1000", -100.0f },       { "impact", "12.6", 13.0f },
        { "oversampling", "2", 2.0f },        { "oversampling", "1.6", 2.0f },
        { "oversampling", "1.4", 1.0f },      { "audition", "7", 3.0f },
        { "mix", "", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = '" + c.value + "'");
        // A fresh processor per case means every other parameter is at its default and cannot mask
        // a wrong result.
        KelvoEngineProcessor processor;
        const auto blob = blobFromXml (juce::String ("<Parameters><PARAM id=\"") + c.id + "\" value=\"" + c.value
                                       + "\"/></Parameters>");
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_FLOAT_EQ (plain (processor, c.id), c.expected);
    }
}

TEST (State, MalformedBlobsChangeNothing)
{
    const auto valid = blobFromXml ("<Parameters><PARAM id=\"impact\" value=\"42.0\"/></Parameters>");

    // Overwrites bytes 4 to 7, the length field, in little-endian order on any host.
    auto withLength = [&] (int32_t length)
    {
        auto blob = valid;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (static_cast<uint32_t> (length));
        blob.copyFrom (&littleEndian, 4, sizeof (littleEndian));
        return blob;
    };

    // Overwrites the 4-byte magic at the start.
    auto withMagic = [&] (const char* magic)
    {
        auto blob = valid;
        blob.copyFrom (magic, 0, 4);
        return blob;
    };

    juce::MemoryBlock randomBytes (512);
    // A fixed seed makes the random blob the same on every run.
    juce::Random random (1234);
    for (size_t i = 0; i < randomBytes.getSize(); ++i)
        randomBytes[i] = static_cast<char> (random.nextInt (256));

    struct Case { const char* name; juce::MemoryBlock blob; };
    const Case cases[] = {
        { "empty", {} },
        { "four bytes", juce::MemoryBlock ("VC2!", 4) },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", withMagic ("VC1!") },
        { "zero length", withLength (0) },
        { "negative length", withLength (-5) },
        { "random bytes", randomBytes },
        { "not xml", blobFromXml ("impact=42") },
        { "wrong root tag", blobFromXml ("<Preset><PARAM id=\"impact\" value=\"42.0\"/></Preset>") },
        { "root tag with extra letters", blobFromXml ("<ParametersX><PARAM id=\"impact\" value=\"42.0\"/></ParametersX>") },
        { "truncated xml", blobFromXml ("<Parameters><PARAM id=\"impact\" value=\"42.0\"/>") },
        // Not well-formed, though JUCE's reader would load each of them.
        { "closing tag of another element", blobFromXml ("<Parameters><PARAM id=\"impact\" value=\"42.0\"/></Preset>") },
        { "text after the root element", blobFromXml ("<Parameters><PARAM id=\"impact\" value=\"42.0\"/></Parameters>more") },
        { "unquoted attribute value", blobFromXml ("<Parameters><PARAM id=\"impact\" value=\"42.0\" step=1/></Parameters>") },
        { "control character", blobFromXml ("<Parameters>\x01<PARAM id=\"impact\" value=\"42.0\"/></Parameters>") },
        { "double hyphen in a comment", blobFromXml ("<Parameters><!-- a -- b --><PARAM id=\"impact\" value=\"42.0\"/></Parameters>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KelvoEngineProcessor processor;
        // Tone is moved off its default, so a load that reset parameters would be caught as well
        // as one that set them.
        setPlain (processor, IDs::tone, -20.0f);
        const auto before = snapshot (processor);
        const auto stateBefore = saveState (processor);

        processor.setStateInformation (c.blob.getData(), static_cast<int> (c.blob.getSize()));

        EXPECT_EQ (snapshot (processor), before);
        // The saved state must also be unchanged, which covers anything a failed load might add to
        // the tree.
        EXPECT_EQ (saveState (processor), stateBefore);
    }
}

TEST (State, NullDataIsIgnored)
{
    KelvoEngineProcessor processor;
    const auto before = snapshot (processor);
    // A null pointer with size 0 must be tolerated and change nothing.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (snapshot (processor), before);
}

TEST (State, LengthLongerThanTheDataReadsWhatIsThere)
{
    auto blob = blobFromXml ("<Parameters><PARAM id=\"impact\" value=\"42.0\"/></Parameters>");
    // The length claims far more than the blob holds; the loader uses the bytes actually present,
    // and impact still loads.
    const uint32_t longLength = juce::ByteOrder::swapIfBigEndian (static_cast<uint32_t> (100000));
    blob.copyFrom (&longLength, 4, 4);

    KelvoEngineProcessor processor;
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (plain (processor, IDs::impact), 42.0f);
}

TEST (State, UnknownChildrenSurviveTheNextSave)
{
    KelvoEngineProcessor processor;
    // Children the processor does not recognise are kept in the state and written out again on the
    // next save.
    const auto blob = blobFromXml ("<Parameters><Extra note=\"from the future\"/>"
                                   "<PARAM id=\"impact\" value=\"42.0\"/></Parameters>");
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_TRUE (xmlText (saveState (processor)).contains ("<Extra note=\"from the future\"/>"));
}

TEST (State, TheGainMatchSwitchTravelsAsOneRootAttributeWrittenOnlyWhenOff)
{
    // The switch is saved only as gainMatch="0" on the root; when it is on, the blob equals
    // freshXml exactly.
    const auto offXml = freshXml.replace ("<Parameters>", "<Parameters gainMatch=\"0\">");

    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "on" : "off");
        KelvoEngineProcessor processor;
        processor.setGainMatch (! enabled);
        // Saving with the opposite setting first shows that an earlier save leaves no attribute
        // behind for the next one.
        saveState (processor); // a save with the other setting leaves nothing behind
        processor.setGainMatch (enabled);

        const auto blob = saveState (processor);
        EXPECT_EQ (blob, blobFromXml (enabled ? freshXml : offXml));

        KelvoEngineProcessor restored;
        // Starting the restored instance at the opposite setting means the load itself must set
        // the switch.
        restored.setGainMatch (! enabled);
        restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

        EXPECT_EQ (restored.isGainMatchOn(), enabled);
        // The switch travels only in the XML, never in the parameter tree.
        EXPECT_FALSE (restored.parameters.state.hasProperty ("gainMatch")) << "the attribute is not a tree property";
        EXPECT_EQ (saveState (restored), blob);
    }
}

TEST (State, LoadingAWellFormedStateSetsTheGainMatchSwitchAndADamagedOneLeavesIt)
{
    const struct
    {
        const char* name;
        juce::String xml;
        // The case table holds the switch's expected value after the load; an empty value means
        // the load must not touch it.
        std::optional<bool> switchAfter; // nothing: left as it was
    } cases[] = {
        { "saved with the switch off", freshXml.replace ("<Parameters>", "<Parameters gainMatch=\"0\">"), false },
        { "saved before the switch was saved", freshXml, true },
        { "any other value", freshXml.replace ("<Parameters>", "<Parameters gainMatch=\"false\">"), true },
        { "off, lower-case root", "<parameters gainMatch=\"0\"><PARAM id=\"impact\" value=\"42.0\"/></parameters>", false },
        { "off, but another root", "<Preset gainMatch=\"0\"><PARAM id=\"impact\" value=\"42.0\"/></Preset>", std::nullopt },
        { "off, but not XML", "<Parameters gainMatch=\"0\"><PARAM id=", std::nullopt },
    };

    for (const auto& c : cases)
    {
        // Each case runs with the switch starting both on and off, so "left as it was" is checked
        // in both directions.
        for (const bool before : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (before ? ", switch on before" : ", switch off before"));
            KelvoEngineProcessor processor;
            processor.setGainMatch (before);
            const auto blob = blobFromXml (c.xml);
            processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
            EXPECT_EQ (processor.isGainMatchOn(), c.switchAfter.value_or (before));
        }
    }
}
