// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterLayout.h"

#include "NumberText.h"

namespace ParameterLayout
{
namespace
{
    // Saved projects and host automation refer to parameters by ID and this
    // version; it only ever grows when parameters are added.
    constexpr int versionHint = 1;

    // Frequencies get more of the control's travel at the low end.
    constexpr float frequencySkew = 0.4f;

    struct FloatSpec
    {
        const juce::String& id;
        const char* name;
        float minimum, maximum, step, skew, defaultValue;
        const char* label;
    };

    std::unique_ptr<juce::RangedAudioParameter> makeFloat (const FloatSpec& spec)
    {
        // Typed text reads stricter than JUCE's own reader: an exponent of
        // more than nine digits keeps its true size instead of wrapping, and
        // "nan" reads as 0, so the value is always one the range can clamp.
        return std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { spec.id, versionHint },
            spec.name,
            juce::NormalisableRange<float> { spec.minimum, spec.maximum, spec.step, spec.skew },
            spec.defaultValue,
            juce::AudioParameterFloatAttributes()
                .withLabel (spec.label)
                .withValueFromStringFunction ([] (const juce::String& text) { return NumberText::readFloat (text); }));
    }

    std::unique_ptr<juce::RangedAudioParameter> makeChoice (const juce::String& id,
                                                            const char* name,
                                                            const juce::StringArray& choices)
    {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, versionHint },
                                                             name,
                                                             choices,
                                                             0);
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    parameters.push_back (makeFloat ({ IDs::inputGain, "Input Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB" }));
    parameters.push_back (makeFloat ({ IDs::outputGain, "Output Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB" }));
    parameters.push_back (makeFloat ({ IDs::mix, "Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, "%" }));
    parameters.push_back (makeChoice (IDs::oversampling, "Oversampling", { "Off", "2x", "4x" }));
    parameters.push_back (makeFloat ({ IDs::impact, "Impact", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%" }));
    parameters.push_back (makeFloat ({ IDs::tone, "Tone", -100.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%" }));
    parameters.push_back (makeFloat ({ IDs::focus, "Focus", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f, "%" }));
    parameters.push_back (makeFloat ({ IDs::range, "X-Over", 60.0f, 250.0f, 1.0f, frequencySkew, 120.0f, "Hz" }));
    parameters.push_back (makeFloat ({ IDs::impactFreq, "Impact Freq", 30.0f, 200.0f, 1.0f, frequencySkew, 60.0f, "Hz" }));
    parameters.push_back (makeFloat ({ IDs::toneFreq, "Tone Freq", 40.0f, 250.0f, 1.0f, frequencySkew, 100.0f, "Hz" }));
    parameters.push_back (makeChoice (IDs::audition, "Audition", { "Full", "Impact", "Tone", "Delta" }));

    return { parameters.begin(), parameters.end() };
}
} // namespace ParameterLayout
