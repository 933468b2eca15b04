// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KelvoEngineProcessor.h"
#include "support/ScopedHome.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

// libFuzzer's entry points, defined by each target.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// What the fuzz targets share: process-wide set-up, and checks that stop the
// run with a message (libFuzzer then saves the input that caused it).
namespace kelvo::fuzz
{
// A private HOME, because every processor ensures its preset folder there, and
// a message manager, which the parameter tree's timer needs. JUCE stays up
// until the process ends: libFuzzer leaves through exit(), and shutting JUCE
// down from a static destructor would race JUCE's own statics.
inline void initialise()
{
    static const kelvo::test::ScopedHome home;
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

// The message is built by calling `what` (anything that returns text), and
// only when the check fails.
template <typename Message>
void require (bool condition, Message&& what)
{
    if (condition)
        return;
    const juce::String text { what() };
    std::fprintf (stderr, "kelvo fuzz check failed: %s\n", text.toRawUTF8());
    std::abort();
}

inline std::map<juce::String, float> plainValues (KelvoEngineProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getParameterID()] = processor.parameters.getRawParameterValue (ranged->getParameterID())->load();
    return values;
}

// Names the parameters whose values differ, or returns an empty string.
inline juce::String differences (const std::map<juce::String, float>& a, const std::map<juce::String, float>& b)
{
    juce::String text;
    for (const auto& [id, value] : a)
        if (b.count (id) == 0 || b.at (id) != value)
            text << id << " " << value << " -> " << (b.count (id) != 0 ? juce::String (b.at (id)) : "missing") << "; ";
    return text;
}

inline void requireParametersInRange (KelvoEngineProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        require (ranged != nullptr, [] { return "a parameter that is not ranged"; });

        const auto& range = ranged->getNormalisableRange();
        const float value = processor.parameters.getRawParameterValue (ranged->getParameterID())->load();
        const float normalised = ranged->getValue();

        require (std::isfinite (value) && value >= range.start && value <= range.end,
                 [&] { return ranged->getParameterID() + " = " + juce::String (value) + " is outside its range"; });
        require (normalised >= 0.0f && normalised <= 1.0f,
                 [&] { return ranged->getParameterID() + " normalised = " + juce::String (normalised); });
    }
}
} // namespace kelvo::fuzz
