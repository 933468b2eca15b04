// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The shared visual constants of Quorvel Audio's editors: one palette and the
// fonts built on two embedded typefaces. Nothing here depends on a processor.
namespace QuorvelAudio
{
namespace Colors
{
    // Backgrounds
    inline const juce::Colour bgDeep { 0xFF080E14 };
    inline const juce::Colour bgShellTop { 0xFF162430 };
    inline const juce::Colour bgShellMid { 0xFF101A24 };
    inline const juce::Colour bgShellBottom { 0xFF0C141E };
    inline const juce::Colour bgInput { 0xFF162430 };

    // Outlines and dividers
    inline const juce::Colour borderShell { 0xFF1E2E3C };
    inline const juce::Colour borderSection { 0xFF1A2A38 };
    inline const juce::Colour borderHeader { 0xFF18242E };
    inline const juce::Colour borderDivider { 0xFF243848 };
    inline const juce::Colour borderButton { 0xFF243848 };
    inline const juce::Colour dividerInner { 0xFF141E28 };

    // Accents
    inline const juce::Colour teal { 0xFF4BB8E0 };
    inline const juce::Colour warm { 0xFFE0913E };
    inline const juce::Colour rose { 0xFFCC5670 };
    inline const juce::Colour mint { 0xFF38C898 };

    // Rotary knob
    inline const juce::Colour knobBodyLight { 0xFF2E4258 };
    inline const juce::Colour knobBodyMid { 0xFF1A2C3A };
    inline const juce::Colour knobBodyDark { 0xFF101C28 };
    inline const juce::Colour knobInnerLight { 0xFF243848 };
    inline const juce::Colour knobInnerDark { 0xFF0E1820 };
    inline const juce::Colour knobTrack { 0xFF0C1620 };
    inline const juce::Colour knobTrackDeep { 0xFF060C14 };
    inline const juce::Colour knobStroke { 0xFF0A1420 };
    inline const juce::Colour knobHighlight { 0x0BFFFFFF };

    // Text, brightest first, and the logo
    inline const juce::Colour textTitle { 0xFFC8D8EA };
    inline const juce::Colour textValue { 0xFFC0D0E2 };
    inline const juce::Colour textLabel { 0xFF7A9AB0 };
    inline const juce::Colour textUnit { 0xFF6888A0 };
    inline const juce::Colour textBrand { 0xFF5A7A92 };
    inline const juce::Colour textMuted { 0xFF3A5268 };
    inline const juce::Colour logoFill { 0xFF4A6A82 };
    inline const juce::Colour tickMark { 0xFF1A2838 };

    // Meters
    inline const juce::Colour meterLow { 0xFF38C898 };
    inline const juce::Colour meterMid { 0xFF8BC34A };
    inline const juce::Colour meterHigh { 0xFFE0913E };
    inline const juce::Colour meterClip { 0xFFCC5670 };
    inline const juce::Colour meterBg { 0xFF0A1018 };

    // Graph nodes
    inline const juce::Colour nodeBlue { 0xFF5A9BCF };
    inline const juce::Colour nodeGreen { 0xFF6ABF8A };
    inline const juce::Colour nodeOrange { 0xFFCF8A5A };
    inline const juce::Colour nodePurple { 0xFF9A7ACF };
    inline const juce::Colour nodeRed { 0xFFCF6A6A };
    inline const juce::Colour nodeCyan { 0xFF5ACFCF };
    inline const juce::Colour nodeYellow { 0xFFCFCF5A };
    inline const juce::Colour nodePink { 0xFFCF7A9A };

    // States and processing characters
    inline const juce::Colour saturationGlow { 0xFFFFC107 };
    inline const juce::Colour warnAmber { 0xFFFFC107 };
    inline const juce::Colour dangerRed { 0xFFE53935 };
    inline const juce::Colour accentGreen { 0xFF4CAF50 };
    inline const juce::Colour fetColor { 0xFF4BB8E0 };
    inline const juce::Colour optoColor { 0xFFE0913E };
} // namespace Colors

// The two embedded typefaces, each parsed on first use and shared for the rest
// of the program's life.
namespace FontLoader
{
    juce::Typeface::Ptr getDMSansTypeface();
    juce::Typeface::Ptr getInstrumentSansTypeface();
} // namespace FontLoader

// A font on a shared typeface; extraKerning is a proportion of the height.
juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f);

namespace Fonts
{
    juce::Font label();   // labels, captions, overlay texts
    juce::Font brand();   // the maker's name
    juce::Font button();  // buttons, menus, combo boxes
    juce::Font version(); // version numbers
    juce::Font title();   // the product name
} // namespace Fonts

// Draws one line of text in area with the given font and colour, ending in an
// ellipsis where it does not fit; the context keeps that font and colour.
void drawText (juce::Graphics&, const juce::String& text, const juce::Font&, juce::Colour,
               juce::Rectangle<float> area, juce::Justification);
} // namespace QuorvelAudio
