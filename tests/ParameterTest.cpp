// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessorFixture.h"

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
// One row per parameter. defaultNormalised is the default mapped into 0..1. For example, range's
// 120 in 60..250 with skew 0.4 gives ((120 - 60) / 190)^0.4 ≈ 0.6306.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* label;
    float defaultPlain;
    float defaultNormalised;
    const char* defaultText;
};

// Rows must follow the processor's parameter index order, since the test below pairs them by
// position.
const ExpectedParameter expectedParameters[] = {
    { "inputGain", "Input Gain", "dB", 0.0f, 0.5f, "0.0" },
    { "outputGain", "Output Gain", "dB", 0.0f, 0.5f, "0.0" },
    { "mix", "Mix", "%", 100.0f, 1.0f, "100.0" },
    { "oversampling", "Oversampling", "", 0.0f, 0.0f, "Off" },
    { "impact", "Impact", "%", 0.0f, 0.5f, "0" },
    { "tone", "Tone", "%", 0.0f, 0.5f, "0" },
    { "focus", "Focus", "%", 50.0f, 0.5f, "50" },
    { "range", "X-Over", "Hz", 120.0f, 0.6306f, "120" },
    { "impactFreq", "Impact Freq", "Hz", 60.0f, 0.4997f, "60" },
    { "toneFreq", "Tone Freq", "Hz", 100.0f, 0.6059f, "100" },
    { "audition", "Audition", "", 0.0f, 0.0f, "Full" },
};
} // namespace

TEST (Parameters, FreshProcessorPublishesTheElevenInIndexOrder)
{
    KelvoEngineProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 11);

    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& expected = expectedParameters[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_EQ (p->getParameterID(), expected.id);
        // A length of 100 is large enough that no name is shortened.
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_EQ (p->getLabel(), expected.label);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_FLOAT_EQ (plain (processor, expected.id), expected.defaultPlain);
        // The table's normalised defaults are rounded to four places, hence the tolerance.
        EXPECT_NEAR (p->getDefaultValue(), expected.defaultNormalised, 1.0e-4f);
        EXPECT_EQ (p->getCurrentValueAsText(), expected.defaultText);
    }
}

TEST (Parameters, ChoicesAreListedInOrder)
{
    KelvoEngineProcessor processor;
    auto* oversampling = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, IDs::oversampling));
    auto* audition = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, IDs::audition));
    ASSERT_NE (oversampling, nullptr);
    ASSERT_NE (audition, nullptr);

    EXPECT_EQ (oversampling->choices, juce::StringArray ({ "Off", "2x", "4x" }));
    EXPECT_EQ (audition->choices, juce::StringArray ({ "Full", "Impact", "Tone", "Delta" }));
}

TEST (Parameters, RangesStepsAndSkews)
{
    // A skew below 1 gives the low end of a range more of the control's travel.
    struct Case { const char* id; float min, max, step, skew; };
    const Case cases[] = {
        { "inputGain", -12, 12, 0.1f, 1 }, { "outputGain", -12, 12, 0.1f, 1 },
        { "mix", 0, 100, 0.1f, 1 },        { "impact", -100, 100, 1, 1 },
        { "tone", -100, 100, 1, 1 },       { "focus", 0, 100, 1, 1 },
        { "range", 60, 250, 1, 0.4f },     { "impactFreq", 30, 200, 1, 0.4f },
        { "toneFreq", 40, 250, 1, 0.4f },
    };

    KelvoEngineProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& range = parameter (processor, c.id).getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.min);
        EXPECT_FLOAT_EQ (range.end, c.max);
        EXPECT_FLOAT_EQ (range.interval, c.step);
        EXPECT_FLOAT_EQ (range.skew, c.skew);
        EXPECT_FALSE (range.symmetricSkew);
    }
}

TEST (Parameters, ValuesSnapToTheStepAndClampToTheRange)
{
    struct Case { const char* id; float set; float stored; };
    // Snapping rounds half up from the range start. For impact, 37.5 is 137.5 steps above -100;
    // floor(137.5 + 0.5) = 138, giving 38. For inputGain, -3.46 is 85.4 steps above -12, which
    // rounds to 85 and gives -3.5.
    const Case cases[] = {
        { "impact", 37.4f, 37.0f },   { "impact", 37.5f, 38.0f },   { "impact", -250.0f, -100.0f },
        { "mix", 150.0f, 100.0f },    { "mix", 33.33f, 33.3f },     { "inputGain", 0.04f, 0.0f },
        { "inputGain", -3.46f, -3.5f }, { "range", 59.0f, 60.0f },  { "range", 500.0f, 250.0f },
        { "toneFreq", 77.4f, 77.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.set));
        KelvoEngineProcessor processor;
        setPlain (processor, c.id, c.set);
        EXPECT_NEAR (plain (processor, c.id), c.stored, 1.0e-4f);
    }
}

TEST (Parameters, SkewedFrequenciesAtHalfTravel)
{
    struct Case { const char* id; float plainAtHalf; };
    const Case cases[] = { { "range", 94.0f }, { "impactFreq", 60.0f }, { "toneFreq", 77.0f } };

    KelvoEngineProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The value given here is normalised. With skew 0.4, half travel is 0.5^2.5 ≈ 0.1768 of
        // the span: range gives 60 + 0.1768 × 190 ≈ 93.6, which snaps to 94.
        parameter (processor, c.id).setValueNotifyingHost (0.5f);
        EXPECT_FLOAT_EQ (plain (processor, c.id), c.plainAtHalf);
    }
}

TEST (Parameters, ValueToText)
{
    struct Case { const char* id; float value; const char* text; };
    const Case cases[] = {
        { "inputGain", 0.04f, "0.0" }, { "inputGain", -3.5f, "-3.5" }, { "mix", 37.5f, "37.5" },
        { "impact", -100.0f, "-100" }, { "range", 250.0f, "250" },     { "oversampling", 2.0f, "4x" },
        { "audition", 3.0f, "Delta" },
    };

    KelvoEngineProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        setPlain (processor, c.id, c.value);
        EXPECT_EQ (parameter (processor, c.id).getCurrentValueAsText(), c.text);
    }
}

TEST (Parameters, TextToValue)
{
    struct Case { const char* id; const char* text; float plainValue; };
    // Choice text must match exactly, so "4X" and "lots" fall back to index 0. NaN reads as 0,
    // which range then clamps up to its start of 60. A huge exponent clamps impact to 100.
    const Case cases[] = {
        { "inputGain", "-3.46 dB", -3.5f }, { "impact", "42.6", 43.0f },  { "range", "1000", 250.0f },
        { "oversampling", "2x", 1.0f },     { "oversampling", "4X", 0.0f }, { "oversampling", "lots", 0.0f },
        { "audition", "Tone", 2.0f },
        // Exponents too long for JUCE's number reader (2^32 once read as
        // 1e0), and NaN, which reads as 0 like text that is no number.
        { "impact", "42e4294967296", 100.0f }, { "impact", "-42e+4294967296", -100.0f },
        { "impact", "42e-4294967296", 0.0f },  { "impact", "nan", 0.0f },  { "range", "NaN", 60.0f },
    };

    KelvoEngineProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + c.text);
        auto& p = parameter (processor, c.id);
        // getValueForText returns a normalised value, so it is mapped back to a plain value before
        // comparing.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValueForText (c.text)), c.plainValue);
    }
}
