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

    std::unique_ptr<juce::RangedAudioParameter> makeFloat (const Spec& spec)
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
                .withLabel (spec.unit)
                .withValueFromStringFunction ([] (const juce::String& text) { return NumberText::readFloat (text); }));
    }

    std::unique_ptr<juce::RangedAudioParameter> makeChoice (const Spec& spec)
    {
        juce::StringArray names;
        for (int i = 0; i < spec.choices.count; ++i)
            names.add (spec.choices.names[i]);

        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { spec.id, versionHint },
                                                             spec.name,
                                                             names,
                                                             static_cast<int> (spec.defaultValue));
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    for (const auto& spec : specs)
        parameters.push_back (spec.isChoice() ? makeChoice (spec) : makeFloat (spec));

    return { parameters.begin(), parameters.end() };
}
} // namespace ParameterLayout
