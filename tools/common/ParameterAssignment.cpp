// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterAssignment.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// Gathers the IDs of every ranged parameter of the processor behind the tree, comma-separated, for
// the unknown-ID message.
juce::String validIds (juce::AudioProcessorValueTreeState& parameters)
{
    juce::StringArray ids;
    for (auto* p : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ids.add (ranged->getParameterID());
    return ids.joinIntoString (", ");
}

// A whole number, optionally followed by the parameter's unit.
std::optional<float> parseNumber (juce::String text, const juce::String& unit)
{
    text = text.trim();
    // The unit is stripped ignoring case, along with any space before it: "-3 dB" and "-3db" both
    // leave "-3".
    if (unit.isNotEmpty() && text.endsWithIgnoreCase (unit))
        text = text.dropLastCharacters (unit.length()).trimEnd();

    if (text.isEmpty())
        return std::nullopt;

    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const float value = std::strtof (utf8.c_str(), &end);
    // strtof must use up the whole text, so "3x" or "3 4" fails, while "2.5" passes; inf and nan
    // are refused by the finiteness test.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
} // namespace

std::optional<ParameterAssignment> ParameterAssignment::parse (const juce::String& text,
                                                               juce::AudioProcessorValueTreeState& parameters,
                                                               juce::String& error)
{
    if (! text.containsChar ('='))
    {
        error = "expected ID=VALUE, got '" + text + "'";
        return std::nullopt;
    }

    // Only the first '=' splits, so "Mix=a=b" gives the value text "a=b".
    const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false).trim();
    auto* parameter = parameters.getParameter (id);

    if (parameter == nullptr)
    {
        error = "unknown parameter '" + id + "' (valid: " + validIds (parameters) + ")";
        return std::nullopt;
    }

    // A choice matches its name ignoring case or its index written exactly, such as "1" but not
    // "01"; the stored plain value is that index.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        for (int i = 0; i < choice->choices.size(); ++i)
            if (choice->choices[i].equalsIgnoreCase (valueText) || valueText == juce::String (i))
                return ParameterAssignment { id, static_cast<float> (i) };

        error = id + " must be one of " + choice->choices.joinIntoString (", ") + ", got '" + valueText + "'";
        return std::nullopt;
    }

    const auto& range = parameter->getNormalisableRange();
    const auto unit = parameter->getLabel();
    const auto value = parseNumber (valueText, unit);

    if (! value.has_value())
    {
        error = id + " needs a number" + (unit.isNotEmpty() ? " in " + unit : juce::String()) + ", got '"
              + valueText + "'";
        return std::nullopt;
    }

    // Checked on the plain value before any snapping, inclusive at both ends.
    if (*value < range.start || *value > range.end)
    {
        error = id + " = " + valueText + " is out of range (" + juce::String (range.start) + " to "
              + juce::String (range.end) + (unit.isNotEmpty() ? " " + unit : juce::String()) + ")";
        return std::nullopt;
    }

    return ParameterAssignment { id, *value };
}

void ParameterAssignment::applyTo (juce::AudioProcessorValueTreeState& parameters) const
{
    // An ID not in this tree is skipped without an error.
    if (auto* parameter = parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

juce::String ParameterAssignment::applyAll (const juce::StringArray& texts, juce::AudioProcessorValueTreeState& parameters)
{
    // Every text is parsed before any is applied, so one bad argument leaves all parameters
    // unchanged.
    std::vector<ParameterAssignment> checked;
    juce::String error;

    for (const auto& text : texts)
    {
        const auto assignment = parse (text, parameters, error);
        if (! assignment)
            return error;

        checked.push_back (*assignment);
    }

    // Applied in the order given, so a repeated ID ends with its last value.
    for (const auto& assignment : checked)
        assignment.applyTo (parameters);

    return {};
}
