// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs a host or a damaged project can hand the processor that once got
// through: saved values that read as NaN or infinity or whose exponents
// overflow the framework's number reader, saved text that is not well-formed
// UTF-8, and finite samples so large that their squares overflow single
// precision.

#include "support/ProcessorFixture.h"
#include "support/KelvoProcessorProbe.h"
#include "support/TestSignals.h"

#include <cstring>

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

TEST (HostileInput, SavedValuesThatReadAsNanOrInfinityLoadInsideTheRanges)
{
    enum Expected { minimum, zero, maximum };
    const struct
    {
        const char* text;
        Expected expected; // NaN reads as 0 like any value that is not a number
    } cases[] = {
        { "nan", zero },     { "-nan", zero },    { "NaN", zero },
        { "inf", maximum },  { "1e999", maximum }, { "-inf", minimum },
        // Exponents whose digits overflow an int: 2^32 once read as 1e0.
        { "1e4294967296", maximum }, { "-1e+4294967296", minimum }, { "1e-4294967296", zero },
        { "1e00000000000000000003", maximum },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        KelvoEngineProcessor processor;

        juce::String xml = "<Parameters>";
        for (auto* p : processor.getParameters())
            xml << "<PARAM id=\"" << dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID()
                << "\" value=\"" << c.text << "\"/>";
        xml << "</Parameters>";

        const auto blob = blobFromXml (xml);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

        for (auto* p : processor.getParameters())
        {
            auto& ranged = *dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto& range = ranged.getNormalisableRange();
            const float expected = c.expected == minimum ? range.start
                                 : c.expected == maximum ? range.end
                                                         : range.snapToLegalValue (0.0f);
            EXPECT_EQ (plain (processor, ranged.getParameterID()), expected) << ranged.getParameterID();
        }
    }
}

TEST (HostileInput, BlobsWhoseTextIsNotWellFormedUtf8AreIgnored)
{
    const struct
    {
        const char* name;
        const char* bytes; // appended to a valid state's text
    } cases[] = {
        { "a run of 0xff", "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff>" },
        { "a sequence cut short by the end", "<a b=\"\xe2\x82" },
        { "a lone continuation byte", "\x80" },
        // JUCE's own check passes these three; its reader then keeps a stray
        // byte, and the state saved afterwards could not be loaded again.
        { "an overlong form", "<a b=\"\xc0\xb2\"/>" },
        { "a UTF-16 surrogate", "<a b=\"\xed\xa0\x80\"/>" },
        { "a code point past U+10FFFF", "<a b=\"\xf4\x90\x80\x80\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KelvoEngineProcessor processor;
        setPlain (processor, IDs::range, 200.0f);
        const auto before = snapshot (processor);

        // A state that sets range to 90, then the bad bytes.
        juce::MemoryBlock blob = blobFromXml ("<Parameters><PARAM id=\"range\" value=\"90.0\"/></Parameters>");
        blob.removeSection (blob.getSize() - 1, 1);
        blob.append (c.bytes, std::strlen (c.bytes));
        const auto length = static_cast<juce::uint32> (blob.getSize() - 8);
        blob.copyFrom (&length, 4, 4);
        blob.append ("", 1);

        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_EQ (snapshot (processor), before);
    }
}

TEST (HostileInput, BlobsThatGiveAnAttributeTwiceAreIgnored)
{
    // Loading read the first value and saving kept the second, so the state
    // did not survive a save and a load.
    const char* texts[] = {
        "<Parameters><PARAM id=\"focus\" value=\"80.0\" value=\"10.0\"/></Parameters>",
        "<Parameters><PARAM id=\"focus\" id=\"range\" value=\"80.0\"/></Parameters>",
    };

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);
        KelvoEngineProcessor processor;
        setPlain (processor, IDs::focus, 30.0f);
        const auto before = snapshot (processor);

        const auto blob = blobFromXml (text);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_EQ (snapshot (processor), before);
    }
}

TEST (HostileInput, AFiniteSampleWhoseSquareOverflowsNeitherBreaksNorResetsTheGainMatch)
{
    // The first 4 s window sets the gain match gliding; the loud block is the
    // one that closes the second window, so its energies decide the verdict.
    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;
    const auto kick = kickAndBass (fs, 8.0);
    const int loudBlock = 2 * static_cast<int> (4.0 * fs) / blockSize - 1;

    for (const float level : { 1.0e20f, 1.0e30f, -1.0e30f })
    {
        SCOPED_TRACE (level);
        KelvoEngineProcessor processor;
        setPlain (processor, IDs::impact, 80.0f);
        processor.prepareToPlay (fs, blockSize);

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        float gainBefore = 1.0f;
        for (int n = 0; n <= loudBlock; ++n)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, kick, ch, n * blockSize, blockSize);
            if (n == loudBlock)
            {
                block.setSample (0, 100, level);
                gainBefore = KelvoProcessorProbe (processor.getEngine()).matchGain();
            }
            processor.processBlock (block, midi);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "channel " << ch << " sample " << i;

        ASSERT_LT (gainBefore, 0.99f) << "the gain match never moved";
        EXPECT_NEAR (KelvoProcessorProbe (processor.getEngine()).matchGain(), gainBefore, 0.01f) << "the glide was reset";
    }
}

TEST (HostileInput, ANonFiniteValueFromTheHostLastsOnlyUntilTheNextFiniteOne)
{
    // A host may hand over any normalised value, and the framework passes NaN
    // on to the parameter unclamped. Until the next finite value the audio
    // path keeps the last finite one, so the output matches that of an
    // instance that never heard the bad value, sample for sample.
    constexpr double fs = 48000.0;
    constexpr int blockSize = 256;
    constexpr int badBlock = 4, goodBlock = 8, numBlocks = 16;

    const struct
    {
        const char* kind;
        const juce::String& id;
        float before, after;
    } parameters[] = {
        { "gain", IDs::inputGain, -6.0f, 4.5f },
        { "gain", IDs::outputGain, 3.0f, -20.0f },
        { "mix", IDs::mix, 70.0f, 100.0f },
        { "stage", IDs::impact, 60.0f, -40.0f },
        { "crossover", IDs::range, 150.0f, 90.0f },
        { "choice", IDs::audition, 0.0f, 3.0f },
    };

    const struct
    {
        const char* name;
        std::function<void (KelvoEngineProcessor&, const juce::String&)> inject;
    } badValues[] = {
        { "NaN from the host", [] (auto& p, auto& id) { parameter (p, id).setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN()); } },
        { "infinity", [] (auto& p, auto& id) { p.parameters.getRawParameterValue (id)->store (std::numeric_limits<float>::infinity()); } },
        { "minus infinity", [] (auto& p, auto& id) { p.parameters.getRawParameterValue (id)->store (-std::numeric_limits<float>::infinity()); } },
    };

    const auto input = kickAndBass (fs, numBlocks * blockSize / fs);

    for (const auto& param : parameters)
    {
        for (const auto& bad : badValues)
        {
            SCOPED_TRACE (juce::String (param.kind) + " " + param.id + ", " + bad.name);

            const auto render = [&] (bool poisoned)
            {
                KelvoEngineProcessor processor;
                setPlain (processor, IDs::tone, -30.0f);
                setPlain (processor, param.id, param.before);
                processor.prepareToPlay (fs, blockSize);

                auto signal = input;
                juce::MidiBuffer midi;
                for (int b = 0; b < numBlocks; ++b)
                {
                    if (b == badBlock && poisoned)
                        bad.inject (processor, param.id);
                    if (b == goodBlock)
                        setPlain (processor, param.id, param.after);

                    juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
                    processor.processBlock (block, midi);
                }
                return signal;
            };

            const auto poisoned = render (true);
            const auto clean = render (false);
            ASSERT_TRUE (allFinite (poisoned));

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < poisoned.getNumSamples(); ++i)
                    ASSERT_EQ (poisoned.getSample (ch, i), clean.getSample (ch, i)) << "channel " << ch << " sample " << i;
        }
    }
}

TEST (HostileInput, ANullStatePointerIsIgnoredWhateverItsSize)
{
    KelvoEngineProcessor processor;
    setPlain (processor, IDs::impact, 42.0f);
    processor.setGainMatch (false);
    const auto before = snapshot (processor);

    for (const int size : { 0, 8, 9, 4096 })
        processor.setStateInformation (nullptr, size);

    EXPECT_EQ (snapshot (processor), before);
    EXPECT_FALSE (processor.isGainMatchOn());
}
