// SPDX-License-Identifier: GPL-3.0-or-later
#include "Theme.h"

#include <BinaryData.h>

namespace QuorvelAudio
{
namespace FontLoader
{
    juce::Typeface::Ptr getDMSansTypeface()
    {
        // A function-local static is built once, on the first call, even with threads; the
        // reference-counted pointer then keeps the parsed typeface alive for every font made from
        // it.
        static const juce::Typeface::Ptr typeface =
            juce::Typeface::createSystemTypefaceFor (BinaryData::DMSans_ttf,
                                                     static_cast<size_t> (BinaryData::DMSans_ttfSize));
        return typeface;
    }

    juce::Typeface::Ptr getInstrumentSansTypeface()
    {
        static const juce::Typeface::Ptr typeface =
            juce::Typeface::createSystemTypefaceFor (BinaryData::InstrumentSans_ttf,
                                                     static_cast<size_t> (BinaryData::InstrumentSans_ttfSize));
        return typeface;
    }
} // namespace FontLoader

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float extraKerning)
{
    juce::Font font (typeface);
    font.setHeight (height);
    // A zero kerning returns the font as set; any other value is applied as a factor of the
    // height, e.g. 0.12 on a 12-pixel font adds about 1.4 pixels per character.
    return extraKerning != 0.0f ? font.withExtraKerningFactor (extraKerning) : font;
}

namespace Fonts
{
    // Each call builds a new Font on the shared typeface; only height and kerning differ between
    // these roles.
    juce::Font label() { return makeFont (FontLoader::getDMSansTypeface(), 12.0f, 0.12f); }
    juce::Font brand() { return makeFont (FontLoader::getDMSansTypeface(), 13.0f, 0.2f); }
    juce::Font button() { return makeFont (FontLoader::getDMSansTypeface(), 13.0f, 0.06f); }
    juce::Font version() { return makeFont (FontLoader::getDMSansTypeface(), 12.0f); }
    juce::Font title() { return makeFont (FontLoader::getInstrumentSansTypeface(), 30.0f); }
} // namespace Fonts

void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
               juce::Rectangle<float> area, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (font);
    // The final true lets text that does not fit end in an ellipsis.
    g.drawText (text, area, justification, true);
}
} // namespace QuorvelAudio
