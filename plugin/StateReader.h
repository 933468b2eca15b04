// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Turns a blob a host hands back into the XML the parameter tree loads, or
// nothing when the blob is foreign or damaged. Whatever JUCE's reader would
// choke on or misread is refused or repaired here, before it gets to see it.
// Stricter than that reader, it refuses:
// - a null pointer, whatever size comes with it;
// - text that is not well-formed UTF-8 (overlong forms, surrogates, code
//   points past U+10FFFF, cut-off sequences), which is not XML;
// - a processing instruction after the header, on which the reader can loop;
// - an attribute given twice, of which the tree would load one and save the
//   other.
// And it repairs each PARAM "value" the tree would misread: an exponent of
// more than nine digits reads as its true size (JUCE's reader wraps it), and
// NaN reads as 0, like any text that is no number.
namespace StateReader
{
// The blob's XML when it is well-formed and its root tag is rootTag in any
// letter case; nullptr otherwise.
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes, const juce::String& rootTag);
} // namespace StateReader
