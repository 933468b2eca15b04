// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <cmath>

namespace
{
// The most digits an int can gather in base 10 without overflowing.
constexpr int maxExponentDigits = 9;
} // namespace

namespace NumberText
{
juce::String withBoundedExponents (const juce::String& text)
{
    juce::String bounded;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        bounded += c;

        if (c != 'e' && c != 'E')
            continue;

        // A sign after the e is copied unchanged, so the bound keeps the exponent's direction:
        // "1e-1234567890" becomes "1e-999999999".
        if (*p == '+' || *p == '-')
            bounded += p.getAndAdvance();

        // Leading zeros are copied but not counted, so "1e0000000000012" keeps its digits "12"
        // rather than becoming nine nines.
        while (*p == '0')
            bounded += p.getAndAdvance();

        juce::String digits;
        while (p.isDigit())
            digits += p.getAndAdvance();

        bounded += digits.length() > maxExponentDigits ? juce::String::repeatedString ("9", maxExponentDigits) : digits;
    }

    return bounded;
}

float readFloat (const juce::String& text)
{
    const float value = withBoundedExponents (text).getFloatValue();
    // A NaN result maps to 0, because no parameter range can clamp NaN.
    return std::isnan (value) ? 0.0f : value;
}
} // namespace NumberText
