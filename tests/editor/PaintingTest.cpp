// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"

namespace
{
namespace Colors = QuorvelAudio::Colors;
namespace IDs = ParameterLayout::IDs;
using namespace kelvo::test;

constexpr float pi = juce::MathConstants<float>::pi;

// Gradients are rendered with 8-bit steps.
constexpr int gradientTolerance = 2;
// Samples on an antialiased stroke blend with what lies next to it.
constexpr int strokeTolerance = 14;

class PaintingTest : public EditorTest
{
};

TEST_F (PaintingTest, BackgroundGradientFrameAndCorners)
{
    const auto image = paint();

    EXPECT_TRUE (pixelNear (image, 260, 3, backgroundAt (3.5f), gradientTolerance));
    EXPECT_TRUE (pixelNear (image, 150, 536, backgroundAt (536.5f), gradientTolerance));
    EXPECT_TRUE (pixelNear (image, 5, 300, backgroundAt (300.5f), gradientTolerance));

    // The frame runs along the edges; the corners outside its radius stay empty.
    EXPECT_TRUE (pixelNear (image, 0, 300, blend (backgroundAt (300.5f), Colors::borderShell, 1.0f), 1));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (519, 539).getAlpha(), 0);
}

TEST_F (PaintingTest, HeaderRuleAtForty)
{
    const auto image = paint();

    // The rule's colour lies within a few steps of the background's, so the
    // comparison is against the background exactly as the framework renders it.
    juce::Image background (juce::Image::ARGB, 520, 540, true);
    {
        juce::Graphics g (background);
        g.setGradientFill (juce::ColourGradient (Colors::bgShellTop, 0.0f, 0.0f, Colors::bgShellBottom, 0.0f, 540.0f, false));
        g.fillAll();
    }

    // A one-pixel line centred on y = 40 covers half of rows 39 and 40.
    for (const int y : { 39, 40 })
    {
        const auto under = background.getPixelAt (300, y);
        EXPECT_NE (image.getPixelAt (300, y), under) << "row " << y;
        EXPECT_TRUE (pixelNear (image, 300, y, blend (under, Colors::borderHeader, 0.5f), 1));
    }

    for (const int y : { 38, 41 })
        EXPECT_EQ (image.getPixelAt (300, y), background.getPixelAt (300, y)) << "row " << y;
}

TEST_F (PaintingTest, LogoBars)
{
    const auto image = paint();
    constexpr float barWidth = 1.705f;
    constexpr float corner = 0.558f;

    const struct
    {
        float x, y, height;
    } bars[] = {
        { 20.465f, 17.625f, 4.75f },      { 23.565f, 15.84375f, 8.3125f }, { 26.665f, 13.46875f, 13.0625f },
        { 29.765f, 11.09375f, 17.8125f }, { 32.865f, 12.28125f, 15.4375f }, { 35.965f, 14.65625f, 10.6875f },
        { 39.065f, 12.875f, 14.25f },     { 42.165f, 15.25f, 9.5f },        { 45.265f, 17.03125f, 5.9375f },
        { 48.365f, 18.21875f, 3.5625f },
    };

    for (const auto& bar : bars)
    {
        // The column the bar covers most, and how much of it.
        const int left = static_cast<int> (bar.x);
        const float leftCover = static_cast<float> (left + 1) - bar.x;
        const int column = leftCover >= 0.5f ? left : left + 1;
        const float cover = juce::jmin (static_cast<float> (column + 1), bar.x + barWidth) - juce::jmax (static_cast<float> (column), bar.x);
        SCOPED_TRACE ("bar at x = " + juce::String (bar.x).toStdString());

        const auto barAt = [&] (int y) { return blend (backgroundAt (static_cast<float> (y) + 0.5f), Colors::logoFill, cover); };
        // Rows clear of the rounded corners.
        const int firstFullRow = static_cast<int> (bar.y + corner) + 1;
        const int lastFullRow = static_cast<int> (bar.y + bar.height - corner) - 1;

        for (const int y : { firstFullRow, 20, lastFullRow })
            EXPECT_TRUE (pixelNear (image, column, y, barAt (y), 2));

        for (const int y : { static_cast<int> (bar.y) - 1, static_cast<int> (bar.y + bar.height) + 1 })
            EXPECT_TRUE (pixelNear (image, column, y, backgroundAt (static_cast<float> (y) + 0.5f), gradientTolerance));
    }
}

TEST_F (PaintingTest, KnobValueArcInItsAccentAndTrackBeyond)
{
    const auto none = std::optional<float>();

    const struct
    {
        Child index;
        const juce::String& id;
        float value;
        juce::Colour accent;
        std::optional<float> arcAngle, trackAngle;
    } cases[] = {
        // 6 dB of -12..12: the arc ends at +60 degrees.
        { inputGainKnob, IDs::inputGain, 6.0f, Colors::teal, pi / 6.0f, pi / 2.0f },
        // 50 % mix: the arc ends at 12 o'clock.
        { mixKnob, IDs::mix, 50.0f, Colors::teal, -pi / 3.0f, pi / 3.0f },
        // -50 % impact: the arc ends at -60 degrees; the panel lies over it.
        { impactKnob, IDs::impact, -50.0f, Colors::warm, -pi / 2.0f, 0.0f },
        { toneFreqKnob, IDs::toneFreq, 250.0f, Colors::teal, pi / 2.0f, none },
        { focusKnob, IDs::focus, 100.0f, Colors::mint, pi / 2.0f, none },
        { rangeKnob, IDs::range, 60.0f, Colors::rose, none, -pi / 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        setPlain (processor, c.id, c.value);
        const auto image = paint();

        const auto& k = knob (c.index);
        const auto radius = 0.41f * static_cast<float> (k.getWidth());

        if (c.arcAngle)
        {
            const auto p = pixelOnCircle (knobCentre (k), radius, *c.arcAngle);
            EXPECT_TRUE (pixelNear (image, p.x, p.y, c.accent, strokeTolerance));
        }

        if (c.trackAngle)
        {
            const auto p = pixelOnCircle (knobCentre (k), radius, *c.trackAngle);
            EXPECT_TRUE (pixelNear (image, p.x, p.y, Colors::knobTrackDeep, strokeTolerance));
        }
    }
}

TEST_F (PaintingTest, AuditionTintFollowsTheParameter)
{
    const Child buttons[] = { impactAuditionButton, toneAuditionButton, deltaAuditionButton };

    for (const auto& choice : { "Full", "Impact", "Tone", "Delta" })
    {
        SCOPED_TRACE (choice);
        auto& audition = parameter (processor, IDs::audition);
        audition.setValueNotifyingHost (audition.getValueForText (choice));
        const int active = static_cast<int> (plain (processor, IDs::audition));

        const auto image = paint();

        for (int mode = 1; mode <= 3; ++mode)
        {
            const auto bounds = editor->getChildComponent (buttons[mode - 1])->getBounds();
            const int x = bounds.getX() + 3;
            const int y = bounds.getCentreY();
            const auto tinted = blend (backgroundAt (static_cast<float> (y) + 0.5f), Colors::warm, 0x4C / 255.0f);

            EXPECT_TRUE (pixelNear (image, x, y, mode == active ? tinted : Colors::bgInput, gradientTolerance))
                << "button " << mode;
        }
    }
}

TEST_F (PaintingTest, DividersAndGrip)
{
    const auto image = paint();

    // The hairline at y = 188 fades in from transparent at both edges.
    EXPECT_TRUE (pixelNear (image, 230, 188, Colors::borderDivider, 1));
    EXPECT_TRUE (pixelNear (image, 5, 188, backgroundAt (188.5f), 3));

    // Short dividers under the large knobs' captions, inside the panels.
    for (const int x : { 115, 154, 365, 404 })
        EXPECT_TRUE (colourNear (image.getPixelAt (x, 428), Colors::dividerInner, 2)) << x;

    for (const int x : { 233, 256, 279 })
        EXPECT_TRUE (pixelNear (image, x + 4, 531, juce::Colour (0xFF121C26), 1));
}

TEST_F (PaintingTest, GearFillWithAndWithoutHover)
{
    auto& gear = child<GearButton> (gearButton);

    for (const bool hovered : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 22, 22, true);
        {
            juce::Graphics g (image);
            gear.paintGear (g, hovered);
        }

        const auto fill = hovered ? Colors::textLabel : juce::Colour (0xFF2E4454);
        // A tooth at 3 o'clock (radius 6.16 to 9.68 around (11, 11)), one at
        // 6 o'clock, and the hole in the middle.
        EXPECT_TRUE (pixelNear (image, 18, 10, fill, 0)) << "hovered " << hovered;
        EXPECT_TRUE (pixelNear (image, 10, 18, fill, 0)) << "hovered " << hovered;
        EXPECT_TRUE (pixelNear (image, 10, 10, Colors::bgShellTop, 0));
        // Between two teeth, at 22.5 degrees, beyond the gap's floor.
        EXPECT_EQ (image.getPixelAt (19, 14).getAlpha(), 0);
    }

    // In the window, with no mouse over it.
    EXPECT_TRUE (pixelNear (paint(), 478 + 18, 9 + 10, juce::Colour (0xFF2E4454), 0));
}

TEST_F (PaintingTest, OverlayDimsTheWindowAndShowsItsPanel)
{
    const auto plainImage = paint();
    child<GearButton> (gearButton).onClick();
    ASSERT_TRUE (overlay().isVisible());
    const auto image = paint();

    const auto dimmed = [&] (int x, int y) { return blend (plainImage.getPixelAt (x, y), Colors::bgDeep, 0xB2 / 255.0f); };

    for (const auto& p : { juce::Point<int> { 50, 300 }, { 60, 120 }, { 489, 20 }, { 300, 520 }, { 460, 300 } })
        EXPECT_TRUE (pixelNear (image, p.x, p.y, dimmed (p.x, p.y), 1));

    // The panel's empty band between the controls and the divider.
    EXPECT_TRUE (pixelNear (image, 260, 310, Colors::bgShellTop, 0));
    EXPECT_TRUE (pixelNear (image, 110, 140, Colors::bgShellTop, 0));
    // The divider at py + 200, thickness 1, straddles rows 329 and 330.
    EXPECT_TRUE (pixelNear (image, 260, 330, blend (Colors::bgShellTop, Colors::borderSection, 0.5f), 1));
}

TEST_F (PaintingTest, VersionFollowsTheMeasuredTitle)
{
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (QuorvelAudio::Fonts::title(), "Kelvo Engine", 0.0f, 0.0f, 1.0e10f, false);
    const int xv = static_cast<int> (glyphs.getBoundingBox (0, -1, false).getWidth()) + 30;

    const auto image = paint();
    const auto inkBetween = [&image] (int x0, int x1)
    {
        for (int y = 62; y < 76; ++y)
            for (int x = x0; x < x1; ++x)
                if (colourDistance (image.getPixelAt (x, y), backgroundAt (static_cast<float> (y) + 0.5f)) > 8)
                    return true;
        return false;
    };

    EXPECT_GT (xv, 100);
    EXPECT_TRUE (inkBetween (20, xv - 12));  // the title
    EXPECT_FALSE (inkBetween (xv - 6, xv));  // the gap after the title's last glyph
    EXPECT_TRUE (inkBetween (xv, xv + 20));  // "v1.0"
    EXPECT_FALSE (inkBetween (xv + 30, 300));
}

TEST_F (PaintingTest, ReadoutTextsOfTheKnobs)
{
    // What each knob's read-out shows, as painted: its ink against the ink of
    // the expected text drawn alone in the same box and font.
    const struct
    {
        Child index;
        const juce::String& id;
        float value;
        const char* text;
    } cases[] = {
        { inputGainKnob, IDs::inputGain, -3.5f, "-3.5 dB" },
        { inputGainKnob, IDs::inputGain, 0.0f, "0 dB" },
        { inputGainKnob, IDs::inputGain, 12.0f, "12 dB" },
        { inputGainKnob, IDs::inputGain, 2.3f, "2.3 dB" }, // held as 2.2999999523
        { outputGainKnob, IDs::outputGain, -0.0f, "0 dB" },
        { mixKnob, IDs::mix, 100.0f, "100 %" },
        { mixKnob, IDs::mix, 37.5f, "37.5 %" },
        { impactKnob, IDs::impact, -100.0f, "-100" },
        { toneKnob, IDs::tone, 45.0f, "45" },
        { impactFreqKnob, IDs::impactFreq, 80.0f, "80 Hz" },
        { toneFreqKnob, IDs::toneFreq, 250.0f, "250 Hz" },
        { focusKnob, IDs::focus, 70.0f, "70 %" },
        { rangeKnob, IDs::range, 120.0f, "120 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " = " + juce::String (c.value));
        setPlain (processor, c.id, c.value);
        const auto image = paint();

        // The read-out's box under the knob: large under IMPACT and TONE.
        const bool large = c.index == impactKnob || c.index == toneKnob;
        const auto b = knob (c.index).getBounds();
        const juce::Rectangle<int> box (b.getCentreX() - 30, b.getBottom() + (large ? 4 : 2), 60, large ? 15 : 13);

        juce::Image expected (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g (expected);
            QuorvelAudio::drawText (g, c.text, QuorvelAudio::makeFont (QuorvelAudio::FontLoader::getDMSansTypeface(), large ? 17.0f : 15.0f, -0.01f),
                                    Colors::textValue, box.toFloat(), juce::Justification::centred);
        }

        // Ink: a pixel that stands out from its row's background, taken at
        // the box's left edge. Solid glyph pixels must be ink, pixels
        // outside every glyph must not.
        int inked = 0, missing = 0, stray = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            const auto background = image.getPixelAt (box.getX(), y);
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const int alpha = expected.getPixelAt (x, y).getAlpha();
                const bool ink = colourDistance (image.getPixelAt (x, y), background) > 24;
                inked += alpha >= 160 ? 1 : 0;
                missing += alpha >= 160 && ! ink ? 1 : 0;
                stray += alpha == 0 && ink ? 1 : 0;
            }
        }

        EXPECT_GT (inked, 10);
        EXPECT_EQ (missing, 0);
        EXPECT_EQ (stray, 0);
    }
}

TEST (ReadoutText, SnapsToIntegersAndNeverShowsMinusZero)
{
    const struct
    {
        double value;
        const char* text;
    } values[] = {
        { 0.04, "0" },    { -0.04, "0" },    { -0.049, "0" },   { 0.96, "1" },      { -2.96, "-3" },
        { 2.9500001, "3" }, { 7.04, "7" },   { 2.94, "2.9" },   { -0.06, "-0.1" },  { 12.26, "12.3" },
        { -99.5, "-99.5" }, { 199.98, "200" },
    };

    for (const auto& v : values)
        EXPECT_EQ (KelvoEngineEditor::readoutText (v.value, {}), v.text) << v.value;

    EXPECT_EQ (KelvoEngineEditor::readoutText (-0.01, "Hz"), "0 Hz");
}
} // namespace
