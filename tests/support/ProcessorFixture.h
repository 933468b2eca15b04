// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KelvoEngineProcessor.h"
#include "ParameterLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace kelvo::test
{
inline juce::RangedAudioParameter& parameter (KelvoEngineProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameters.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *p;
}

// Sets a parameter to a plain value the way a host or the editor would.
inline void setPlain (KelvoEngineProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

// Mono in, mono out; false if the processor refuses it.
inline bool useMonoLayout (KelvoEngineProcessor& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    return processor.setBusesLayout (mono);
}

inline float plain (KelvoEngineProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// All eleven plain values by ID, for before/after comparisons.
inline std::map<juce::String, float> snapshot (KelvoEngineProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getParameterID()] = plain (processor, ranged->getParameterID());
    return values;
}

inline juce::MemoryBlock saveState (KelvoEngineProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A blob in the saved-state format around the given XML text.
inline juce::MemoryBlock blobFromXml (const juce::String& xml)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        const auto length = static_cast<int> (xml.getNumBytesAsUTF8());
        out.writeInt (0x21324356);
        out.writeInt (length);
        out.write (xml.toRawUTF8(), static_cast<size_t> (length));
        out.writeByte (0);
    }
    return block;
}

inline juce::String xmlText (const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8,
                                   static_cast<int> (blob.getSize()) - 9);
}
} // namespace kelvo::test
