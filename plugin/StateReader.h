#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Turns a blob a host hands back into the XML the parameter tree loads, or
// nothing when the blob is foreign or damaged. Whatever JUCE's reader would
// choke on or misread is refused or repaired here, before it gets to see it.
namespace StateReader
{
// The blob's XML when it is well-formed and its root tag is rootTag in any
// letter case; nullptr otherwise.
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes, const juce::String& rootTag);
} // namespace StateReader
