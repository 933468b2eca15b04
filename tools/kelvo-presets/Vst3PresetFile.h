// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// A .vstpreset file as VST3 hosts read it: the header with the component's
// class ID, one component-state chunk and the chunk list.
namespace Vst3PresetFile
{
// The class ID JUCE's VST3 wrapper gives the plug-in's component, as the 32
// hexadecimal digits the file stores, from the four-letter codes.
juce::String componentClassId (const char* manufacturerCode, const char* pluginCode);

// The component state JUCE's VST3 wrapper saves for a plug-in blob: the blob,
// then the wrapper's own private data (the bypass switch) and its marker.
juce::MemoryBlock componentState (const juce::MemoryBlock& pluginState);

// The whole file.
juce::MemoryBlock create (const juce::String& classId, const juce::MemoryBlock& componentState);
} // namespace Vst3PresetFile
