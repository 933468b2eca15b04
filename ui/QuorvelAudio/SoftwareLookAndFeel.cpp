// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoftwareLookAndFeel.h"

#include "Theme.h"

namespace QuorvelAudio
{
namespace
{
    // One corner radius shared by buttons, toggles, popup menus and combo boxes.
    constexpr float buttonCorner = 5.0f;

    // A knob's fixed sweep of 240 degrees in radians, clockwise from 12 o'clock.
    constexpr float startAngle = -juce::MathConstants<float>::twoPi / 3.0f;
    // Plus and minus two thirds of pi are 120 degrees either side of 12 o'clock, 240 degrees in
    // all.
    constexpr float endAngle = juce::MathConstants<float>::twoPi / 3.0f;

    // The point at a clockwise angle from 12 o'clock.
    juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle) noexcept
    {
        // Subtracting a quarter turn moves zero from 3 o'clock to 12; with y growing downwards,
        // angle 0 gives (cx, cy - radius) and angle pi/2 gives (cx + radius, cy), so angles run
        // clockwise.
        const float a = angle - juce::MathConstants<float>::halfPi;
        return { centre.x + radius * std::cos (a), centre.y + radius * std::sin (a) };
    }

    // The control's area less a one-pixel margin (reduced() clamps at zero).
    juce::Rectangle<float> insetByOne (const juce::Component& c) noexcept
    {
        return c.getLocalBounds().toFloat().reduced (1.0f);
    }

    // The check mark comes from the framework's fallback typeface: the embedded
    // DM Sans has no U+2713, and JUCE 7 then draws the font's missing-glyph
    // box where JUCE 8 would fall back by itself.
    juce::Font checkMarkFont (float height)
    {
        return { juce::Font::getFallbackFontName(), juce::Font::getFallbackFontStyle(), height };
    }

    // A colour the caller left unset (transparent black) falls back to teal.
    juce::Colour orTeal (juce::Colour colour) noexcept
    {
        // Only exact transparent black counts as unset; any other colour, even a transparent one,
        // is kept.
        return colour.getARGB() == 0 ? Colors::teal : colour;
    }
} // namespace

SoftwareLookAndFeel::SoftwareLookAndFeel()
{
    // These are look-and-feel defaults; findColour prefers a colour set on the component itself,
    // so per-control colours override them.
    setColour (juce::Slider::textBoxTextColourId, Colors::textValue);
    // With outline and background transparent, a slider's value text sits directly on the panel
    // behind it.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, Colors::textLabel);
    setColour (juce::ComboBox::backgroundColourId, Colors::bgInput);
    setColour (juce::ComboBox::textColourId, Colors::textValue);
    setColour (juce::ComboBox::outlineColourId, Colors::borderButton);
    setColour (juce::ComboBox::arrowColourId, Colors::teal);
    setColour (juce::TextButton::buttonColourId, Colors::bgInput);
    setColour (juce::TextButton::textColourOffId, Colors::textLabel);
    setColour (juce::TextButton::buttonOnColourId, Colors::teal);
    setColour (juce::TextButton::textColourOnId, Colors::bgDeep);
    setColour (juce::ToggleButton::textColourId, Colors::textLabel);
    setColour (juce::ToggleButton::tickColourId, Colors::teal);
    setColour (juce::PopupMenu::backgroundColourId, Colors::bgShellTop);
    setColour (juce::PopupMenu::textColourId, Colors::textValue);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Colors::bgInput);
    setColour (juce::PopupMenu::highlightedTextColourId, Colors::textTitle);
}

SoftwareLookAndFeel::~SoftwareLookAndFeel() = default;

//==============================================================================
void SoftwareLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                const juce::Colour& backgroundColour,
                                                bool isHighlighted, bool isDown)
{
    const auto r = insetByOne (button);

    // A pressed button darkens and wins over the hover state; only when not pressed does hovering
    // brighten it.
    auto fill = backgroundColour;
    if (isDown)
        fill = fill.darker (0.15f);
    else if (isHighlighted)
        fill = fill.brighter (0.08f);

    g.setColour (fill);
    g.fillRoundedRectangle (r, buttonCorner);

    // Hovering swaps the neutral border for a faint teal one.
    g.setColour (isHighlighted ? Colors::teal.withAlpha (static_cast<juce::uint8> (0x26)) : Colors::borderButton);
    g.drawRoundedRectangle (r, buttonCorner, 1.0f);
}

juce::Font SoftwareLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // The button's height is ignored; every text button gets the same font.
    return Fonts::button();
}

void SoftwareLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (Fonts::button());
    // Text colour follows the toggle state, using the on colour when the button is toggled on.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, true);
}

void SoftwareLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The pill reuses the TextButton on-colour ID, so setting that ID on a toggle tints its pill;
    // an unset transparent black falls back to teal.
    const auto onColour = orTeal (button.findColour (juce::TextButton::buttonOnColourId));
    const auto r = insetByOne (button);

    if (button.getToggleState())
    {
        g.setColour (onColour);
        g.fillRoundedRectangle (r, buttonCorner);

        // A soft halo just outside the pill; the component's bounds clip it.
        g.setColour (onColour.withAlpha (static_cast<juce::uint8> (0x20)));
        // The halo rectangle reaches one pixel past every edge, with a larger radius than the
        // pill's 5.
        g.fillRoundedRectangle (-1.0f, -1.0f,
                                static_cast<float> (button.getWidth() + 2),
                                static_cast<float> (button.getHeight() + 2), 7.0f);
        // Dark text on the lit pill; the unlit branch below uses the label colour instead.
        g.setColour (Colors::bgDeep);
    }
    else
    {
        g.setColour (Colors::borderButton);
        g.drawRoundedRectangle (r, buttonCorner, 1.0f);
        g.setColour (Colors::textLabel);
    }

    g.setFont (Fonts::button());
    // Text is centred in the same inset area as the pill and clipped to it.
    g.drawText (button.getButtonText(), r, juce::Justification::centred, true);
}

//==============================================================================
void SoftwareLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    g.setColour (Colors::bgShellTop);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, buttonCorner);
    g.setColour (Colors::borderShell);
    // Outline inset by half a pixel so the 1-pixel stroke lands inside the menu's area.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, buttonCorner, 1.0f);
}

void SoftwareLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                             bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                             bool, const juce::String& text, const juce::String&,
                                             const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour (Colors::dividerInner);
        // The separator is one pixel tall with 8 pixels of margin each side; jmax keeps the width
        // at zero for items narrower than 16.
        g.fillRect (area.getX() + 8, area.getY(), juce::jmax (0, area.getWidth() - 16), 1);
        return;
    }

    // The highlight is inset 4 pixels all round; the text area below is inset 12 horizontally
    // instead, so text starts clear of the highlight's corners.
    auto r = area.reduced (4).toFloat();

    if (isHighlighted)
    {
        g.setColour (Colors::bgInput);
        g.fillRoundedRectangle (r, 4.0f);
    }

    const auto font = Fonts::button();
    // Inactive items draw in the muted colour, and they still draw when highlighted.
    g.setColour (isActive ? Colors::textValue : Colors::textMuted);
    g.setFont (font);
    g.drawText (text, area.reduced (12, 4).toFloat(), juce::Justification::centredLeft, true);

    if (isTicked)
    {
        g.setColour (Colors::teal);
        // The check uses the fallback typeface at the item font's height so it lines up with the
        // text.
        g.setFont (checkMarkFont (font.getHeight()));
        g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x93"),
                    r.removeFromRight (juce::jmin (20.0f, r.getWidth())),
                    juce::Justification::centred, true);
    }
}

//==============================================================================
void SoftwareLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                        int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    g.setColour (Colors::bgInput);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, buttonCorner);
    g.setColour (Colors::borderButton);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), buttonCorner, 1.0f);

    // The arrow is centred on the button area JUCE passes in, not on the whole box.
    const auto ax = static_cast<float> (buttonX) + static_cast<float> (buttonW) / 2.0f;
    const auto ay = static_cast<float> (buttonY) + static_cast<float> (buttonH) / 2.0f;

    juce::Path arrow;
    // A downward triangle 8 wide and 4 tall: its flat top is 1.6 above the centre and its tip 2.4
    // below.
    arrow.addTriangle (ax - 4.0f, ay - 1.6f, ax + 4.0f, ay - 1.6f, ax, ay + 2.4f);
    g.setColour (Colors::teal);
    g.fillPath (arrow);
}

juce::Font SoftwareLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return Fonts::button();
}

juce::Font SoftwareLookAndFeel::getLabelFont (juce::Label&)
{
    return Fonts::label();
}

//==============================================================================
void SoftwareLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float, float, float,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // inset is both the track's end margin and the thumb's radius, so at either end of the range
    // the thumb's circle just reaches the slider's edge.
    constexpr float inset = 7.0f;
    constexpr float thickness = 3.0f;

    // The thumb position comes from the slider's value through valueToProportionOfLength, giving 0
    // to 1 with any skew applied; the sliderPos arguments are ignored.
    const auto q = static_cast<float> (slider.valueToProportionOfLength (slider.getValue()));
    const auto left = static_cast<float> (x);
    const auto top = static_cast<float> (y);
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    juce::Point<float> thumb;

    if (style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical)
    {
        const auto tx = left + w / 2.0f;
        const auto bottom = top + h - inset;
        // Vertical sliders put q = 1 at the top: with top 0 and height 100 the track runs 7 to 93,
        // and q = 0.25 gives 7 + 86 * 0.75 = 71.5.
        thumb = { tx, (top + inset) + (h - 2.0f * inset) * (1.0f - q) };

        g.setColour (Colors::knobTrack);
        g.drawLine ({ tx, top + inset, tx, bottom }, thickness);
        g.setColour (Colors::teal);
        // The filled part runs from the thumb down to the bottom of the track.
        g.drawLine ({ thumb.x, thumb.y, tx, bottom }, thickness);
    }
    else
    {
        const auto ty = top + h / 2.0f;
        // Horizontal: with left 0 and width 100, q = 0.5 gives 7 + 86 * 0.5 = 50.
        thumb = { (left + inset) + (w - 2.0f * inset) * q, ty };

        g.setColour (Colors::knobTrack);
        g.drawLine ({ left + inset, ty, left + w - inset, ty }, thickness);
        g.setColour (Colors::teal);
        g.drawLine ({ left + inset, ty, thumb.x, ty }, thickness);
    }

    g.setColour (Colors::textValue);
    // The thumb is only an outline ring, so the track shows through it.
    g.drawEllipse (thumb.x - inset, thumb.y - inset, 2.0f * inset, 2.0f * inset, 2.0f);
}

void SoftwareLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float position, float, float, juce::Slider& slider)
{
    // The smaller side sizes everything, so the knob stays round and fits in a non-square area.
    const auto s = static_cast<float> (juce::jmin (width, height));
    const juce::Point<float> centre { static_cast<float> (x) + static_cast<float> (width) / 2.0f,
                                      static_cast<float> (y) + static_cast<float> (height) / 2.0f };
    const auto cx = centre.x;
    const auto cy = centre.y;

    // position 0 to 1 maps across the sweep: 0 gives -2pi/3, 0.5 gives 0 at 12 o'clock, 0.75 gives
    // pi/3.
    const float valueAngle = startAngle + position * (endAngle - startAngle);
    const auto accent = orTeal (slider.findColour (juce::Slider::rotarySliderFillColourId));
    // A knob is bipolar only when its component properties hold "bipolar" as true; when the
    // property is absent it defaults to false.
    const bool bipolar = slider.getProperties().getWithDefault ("bipolar", false);

    // The value arc sits at 0.41 of the size, inside the ticks at 0.46 to 0.49; the body and cap
    // lie inside the arc.
    const float arcRadius = 0.41f * s;
    const float bodyRadius = 0.31f * s;
    const float capRadius = 0.24f * s;

    const auto arc = [&] (float from, float to)
    {
        juce::Path p;
        // addCentredArc also measures angles clockwise from 12 o'clock, so arcs agree with
        // pointAt's ticks and pointer.
        p.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, from, to, true);
        return p;
    };
    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle rounded = juce::PathStrokeType::rounded;

    // Ticks at both ends of the sweep, and at its centre for a bipolar knob.
    g.setColour (Colors::tickMark);
    for (const float angle : { startAngle, endAngle })
        g.drawLine ({ pointAt (centre, 0.46f * s, angle), pointAt (centre, 0.49f * s, angle) }, 0.8f);
    if (bipolar)
        g.drawLine ({ pointAt (centre, 0.46f * s, 0.0f), pointAt (centre, 0.49f * s, 0.0f) }, 0.8f);

    const auto track = arc (startAngle, endAngle);
    g.setColour (Colors::knobTrack);
    // A wide stroke and then a narrower, darker one over it give the track a grooved look.
    g.strokePath (track, { 3.5f, curved, rounded });
    g.setColour (Colors::knobTrackDeep);
    g.strokePath (track, { 1.5f, curved, rounded });

    // A bipolar knob's arc grows from 12 o'clock; the threshold keeps a
    // stray dot of round caps from showing at the arc's origin.
    const float arcFrom = bipolar ? juce::jmin (valueAngle, 0.0f) : startAngle;
    const float arcTo = bipolar ? juce::jmax (valueAngle, 0.0f) : valueAngle;
    // At 4pi/3 radians per unit of position, a unipolar knob at 0.005 sweeps about 0.021 and shows
    // its arc, while 0.004 gives about 0.017 and shows none; a centred bipolar knob shows none.
    const bool showArc = bipolar ? std::abs (valueAngle) > 0.02f : valueAngle - startAngle > 0.02f;

    if (showArc)
    {
        const auto valueArc = arc (arcFrom, arcTo);
        // A wide, faint stroke under the narrow solid one glows around the value arc.
        g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x18)));
        g.strokePath (valueArc, { 5.5f, curved, rounded });
        g.setColour (accent);
        g.strokePath (valueArc, { 2.5f, curved, rounded });
    }

    const juce::Rectangle<float> body { cx - bodyRadius, cy - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius };
    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x59)));
    // A dark copy of the body, one pixel lower, acts as a drop shadow.
    g.fillEllipse (body.translated (0.0f, 1.0f));

    // Both gradients are lit from the upper left.
    juce::ColourGradient bodyGradient (Colors::knobBodyLight, cx - 0.16f * bodyRadius, cy - 0.3f * bodyRadius,
                                       Colors::knobBodyDark, cx + 0.5f * bodyRadius, cy + 0.5f * bodyRadius, true);
    // The middle colour sits at 60 percent of the radial gradient, between the light centre and
    // the dark rim.
    bodyGradient.addColour (0.6, Colors::knobBodyMid);
    g.setGradientFill (bodyGradient);
    g.fillEllipse (body);
    g.setColour (Colors::knobStroke);
    g.drawEllipse (body, 0.8f);

    const juce::Rectangle<float> cap { cx - capRadius, cy - capRadius, 2.0f * capRadius, 2.0f * capRadius };
    g.setGradientFill (juce::ColourGradient (Colors::knobInnerLight, cx - 0.12f * capRadius, cy - 0.24f * capRadius,
                                             Colors::knobInnerDark, cx + 0.5f * capRadius, cy + 0.5f * capRadius, true));
    // The cap is a smaller, darker disc on the body, with its own gradient lit from the same side.
    g.fillEllipse (cap);
    g.setColour (Colors::knobTrack);
    g.drawEllipse (cap, 0.5f);

    juce::Path highlight;
    highlight.startNewSubPath (cx - 0.55f * bodyRadius, cy - 0.78f * bodyRadius);
    // A faint curve over the top of the body, bowing up to 1.08 body radii above the centre.
    highlight.quadraticTo (cx, cy - 1.08f * bodyRadius, cx + 0.55f * bodyRadius, cy - 0.78f * bodyRadius);
    g.setColour (Colors::knobHighlight);
    g.strokePath (highlight, { 0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt });

    g.setColour (accent);
    // The pointer runs along the value angle from 0.1 of the size out to 2.5 pixels inside the
    // body's edge, in the accent colour.
    g.drawLine ({ pointAt (centre, 0.1f * s, valueAngle), pointAt (centre, bodyRadius - 2.5f, valueAngle) }, 2.0f);
}
} // namespace QuorvelAudio
