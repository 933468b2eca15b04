// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Numbers read from text that comes from outside: a saved state's values, or
// what a user types into the host's field for a parameter.
namespace NumberText
{
// The text with every exponent of more than nine digits replaced by nine
// nines. JUCE's number reader gathers an exponent's digits in an int, which
// overflows past nine of them and leaves the value anything at all; nine
// nines say the same as any longer exponent (a value far beyond every range,
// or zero), and every shorter number reads exactly as before.
juce::String withBoundedExponents (const juce::String& text);

// The leading number in the text as JUCE reads it, with exponents bounded;
// text that reads as NaN, like text that is no number at all, reads as 0.
float readFloat (const juce::String& text);
} // namespace NumberText
