// SPDX-License-Identifier: GPL-3.0-or-later
#include "Vst3PresetFile.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
// JUCE's wrapper builds the component's ID from these two words and the codes.
constexpr juce::uint32 wrapperIdWord1 = 0xABCDEF01;
constexpr juce::uint32 componentIdWord = 0x9182FAEB;

constexpr int formatVersion = 1;
constexpr int classIdSize = 32;

// The wrapper's marker at the very end of its component state.
constexpr const char* privateDataMarker = "JUCEPrivateData";

juce::uint32 fourCharCode (const char* code)
{
    jassert (std::strlen (code) == 4);
    return juce::ByteOrder::bigEndianInt (code);
}
} // namespace

namespace Vst3PresetFile
{
juce::String componentClassId (const char* manufacturerCode, const char* pluginCode)
{
    juce::String id;
    for (const auto word : { wrapperIdWord1, componentIdWord, fourCharCode (manufacturerCode), fourCharCode (pluginCode) })
        id << juce::String::toHexString (static_cast<juce::int64> (word)).paddedLeft ('0', 8).toUpperCase();
    return id;
}

juce::MemoryBlock componentState (const juce::MemoryBlock& pluginState)
{
    juce::MemoryOutputStream out;
    out.write (pluginState.getData(), pluginState.getSize());

    // What the wrapper appends: a zero word, its private data as a value tree,
    // the private data's size and the marker.
    out.writeInt64 (0);
    const auto privateStart = out.getPosition();
    juce::ValueTree privateData (privateDataMarker);
    privateData.setProperty ("Bypass", false, nullptr);
    privateData.writeToStream (out);
    out.writeInt64 (static_cast<juce::int64> (out.getPosition() - privateStart));
    out << privateDataMarker;

    return out.getMemoryBlock();
}

juce::MemoryBlock create (const juce::String& classId, const juce::MemoryBlock& componentState)
{
    jassert (classId.length() == classIdSize);

    constexpr juce::int64 headerSize = 4 + 4 + classIdSize + 8;
    const juce::int64 listOffset = headerSize + static_cast<juce::int64> (componentState.getSize());

    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (formatVersion);
    out.write (classId.toRawUTF8(), classIdSize);
    out.writeInt64 (listOffset);

    out.write (componentState.getData(), componentState.getSize());

    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    out.writeInt64 (headerSize);
    out.writeInt64 (static_cast<juce::int64> (componentState.getSize()));

    return out.getMemoryBlock();
}
} // namespace Vst3PresetFile
