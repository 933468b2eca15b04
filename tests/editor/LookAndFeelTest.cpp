// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"
#include "QuorvelAudio/SoftwareLookAndFeel.h"

namespace
{
namespace Colors = QuorvelAudio::Colors;
using kelvo::test::colourNear;
using kelvo::test::pixelNear;
using kelvo::test::pixelOnCircle;

// Checks the software look-and-feel by painting single controls into cleared ARGB images and
// reading back pixels at computed spots. The fixture's one look-and-feel is drawn through
// paintKnob for rotary sliders, or through paintInto for any other draw call. Knob samples are
// placed by angle and proportional radius around the image centre. Each is judged by whether it
// lies nearer the accent or the deep track colour, so antialiased edges need no exact match. Other
// tests compare exact ARGB values, a small colour tolerance, or alpha 0, which means nothing was
// drawn.
constexpr float pi = juce::MathConstants<float>::pi;
// The knob sweeps 240 degrees, from startAngle to endAngle, so position p sits at startAngle + p *
// 4π/3; for example 0.75 gives π/3, and 0.5 gives 0, which the bipolar cases call 12 o'clock.
constexpr float startAngle = -2.0f * pi / 3.0f;
constexpr float endAngle = 2.0f * pi / 3.0f;

class LookAndFeelTest : public testing::Test
{
protected:
    // Passes 0 for both rotary angle arguments, yet the cases expect the startAngle..endAngle
    // sweep, so the knob's angles come from the look-and-feel itself.
    juce::Image paintKnob (juce::Slider& slider, int width, int height, float position)
    {
        // The image starts fully transparent, so alpha 0 afterwards means the look-and-feel
        // painted nothing there.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, width, height, position, 0.0f, 0.0f, slider);
        return image;
    }

    // Gives any draw call the same cleared image and Graphics context that paintKnob uses.
    template <typename Draw>
    juce::Image paintInto (int width, int height, Draw&& draw)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    }

    QuorvelAudio::SoftwareLookAndFeel lookAndFeel;
};

// Says which of the two reference colours a knob sample must be nearer.
enum class Expect
{
    accent,
    track
};

struct KnobSample
{
    // Radians, in the same convention as startAngle and endAngle.
    float angle;
    float radius; // as a proportion of the knob's size
    Expect expect;
};

// On a 62-pixel knob this is 0.41 * 62 = 25.42 pixels from the centre.
constexpr float arc = 0.41f;     // the track and value arc
// On a 62-pixel knob this is 11.16 pixels from the centre.
constexpr float pointer = 0.18f; // along the pointer, inside the cap

TEST_F (LookAndFeelTest, RotaryKnobArcAndPointer)
{
    // The 0.004 and 0.006 positions bracket the smallest value that still draws an arc; just above
    // it, only the arc's cap shows at startAngle.
    const struct
    {
        const char* name;
        int width, height;
        float position;
        bool bipolar;
        // A fill of 0 (fully transparent) makes the expected accent fall back to teal.
        juce::uint32 fill;
        std::vector<KnobSample> samples;
    } cases[] = {
        { "minimum: no arc, pointer lower left", 62, 62, 0.0f, false, 0xFFE0913E,
          { { -pi / 3.0f, arc, Expect::track }, { startAngle, arc, Expect::track }, { startAngle, pointer, Expect::accent } } },
        { "maximum: the whole track, pointer lower right", 62, 62, 1.0f, false, 0xFFE0913E,
          { { -pi / 3.0f, arc, Expect::accent }, { 0.0f, arc, Expect::accent }, { 1.8f, arc, Expect::accent },
            { endAngle, pointer, Expect::accent } } },
        { "three quarters: arc up to 60 degrees", 62, 62, 0.75f, false, 0xFFE0913E,
          { { pi / 6.0f, arc, Expect::accent }, { pi / 2.0f, arc, Expect::track }, { pi / 3.0f, pointer, Expect::accent } } },
        { "below the threshold: no arc", 62, 62, 0.004f, false, 0xFFE0913E,
          { { startAngle, arc, Expect::track } } },
        { "just above the threshold: a dot of arc", 62, 62, 0.006f, false, 0xFFE0913E,
          { { startAngle, arc, Expect::accent } } },
        { "bipolar centre: no arc", 62, 62, 0.5f, true, 0xFFE0913E,
          { { -pi / 6.0f, arc, Expect::track }, { pi / 6.0f, arc, Expect::track } } },
        { "bipolar right: arc from 12 o'clock", 62, 62, 0.75f, true, 0xFFE0913E,
          { { pi / 6.0f, arc, Expect::accent }, { -pi / 6.0f, arc, Expect::track } } },
        { "bipolar left: arc from 12 o'clock", 62, 62, 0.25f, true, 0xFFE0913E,
          { { -pi / 6.0f, arc, Expect::accent }, { pi / 6.0f, arc, Expect::track }, { -pi / 3.0f, pointer, Expect::accent } } },
        { "transparent fill: teal", 62, 62, 1.0f, false, 0x00000000, { { 0.0f, arc, Expect::accent } } },
        { "wide area: sized by its height, centred", 100, 62, 1.0f, false, 0xFFCC5670,
          { { pi / 2.0f, arc, Expect::accent }, { endAngle, pointer, Expect::accent } } },
        { "large knob", 84, 84, 0.75f, false, 0xFF38C898, { { pi / 6.0f, arc, Expect::accent }, { pi / 2.0f, arc, Expect::track } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider;
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (c.fill));
        // The look-and-feel reads this property; a bipolar arc starts at 12 o'clock, so position
        // 0.5 draws none and 0.25 draws one to the left.
        slider.getProperties().set ("bipolar", c.bipolar);

        const auto image = paintKnob (slider, c.width, c.height, c.position);
        // Mirrors the fallback used when the slider's fill colour is transparent.
        const auto accent = c.fill == 0 ? Colors::teal : juce::Colour (c.fill);
        // The knob is sized by the smaller side. The 100x62 case uses size 62 with its centre at
        // (50, 31).
        const auto size = static_cast<float> (juce::jmin (c.width, c.height));
        const juce::Point<float> centre { static_cast<float> (c.width) / 2.0f, static_cast<float> (c.height) / 2.0f };

        for (const auto& sample : c.samples)
        {
            const auto p = pixelOnCircle (centre, sample.radius * size, sample.angle);
            const auto pixel = image.getPixelAt (p.x, p.y);
            // Classifying by the nearer colour tolerates antialiasing and shading along the
            // stroke.
            const bool accented = kelvo::test::colourDistance (pixel, accent) < kelvo::test::colourDistance (pixel, Colors::knobTrackDeep);
            EXPECT_EQ (accented, sample.expect == Expect::accent)
                << "angle " << sample.angle << ": 0x" << pixel.toDisplayString (true);
        }
    }
}

// The tick is only tested at positions with no value arc, so its pixels cannot be confused with
// the arc's cap.
TEST_F (LookAndFeelTest, BipolarKnobHasATickAtTwelve)
{
    // Positions without a value arc, whose round cap would reach up there.
    for (const auto& [bipolar, position] : { std::pair { false, 0.0f }, std::pair { true, 0.5f } })
    {
        juce::Slider slider;
        slider.getProperties().set ("bipolar", bipolar);
        const auto image = paintKnob (slider, 62, 62, position);

        // Ticks run from radius 28.52 to 30.38; at 12 o'clock they straddle x = 31.
        const int alpha = juce::jmax (image.getPixelAt (30, 1).getAlpha(), image.getPixelAt (31, 1).getAlpha());
        // Only the bipolar knob may leave any alpha in the two pixels of row 1 that straddle x =
        // 31.
        EXPECT_EQ (alpha > 0, bipolar) << "bipolar " << bipolar;
    }
}

// Body radius 0.31 s gives 19.22 at size 62 and 26.04 at size 84. The last solid row is just
// inside it, and the gap before the first empty row allows for antialiasing and the shadow.
TEST_F (LookAndFeelTest, KnobBodyScalesWithTheSmallerSide)
{
    // Straight down from the centre there is neither track, pointer nor
    // highlight: only the body (radius 0.31 s) and its shadow one pixel lower.
    const struct
    {
        int size;
        int lastBodyRow, firstEmptyRow; // below the centre
    } cases[] = {
        { 62, 18, 21 }, // body 19.22
        { 84, 25, 28 }, // body 26.04
    };

    for (const auto& c : cases)
    {
        juce::Slider slider;
        const auto image = paintKnob (slider, c.size, c.size, 0.0f);
        // Integer division puts the sampled column at the image's middle, e.g. 31 for size 62.
        const int centre = c.size / 2;
        EXPECT_EQ (image.getPixelAt (centre, centre + c.lastBodyRow).getAlpha(), 255) << c.size;
        EXPECT_EQ (image.getPixelAt (centre, centre + c.firstEmptyRow).getAlpha(), 0) << c.size;
    }
}

// Pressing wins over hovering: the highlighted-and-down case expects the same darker fill as down
// alone.
TEST_F (LookAndFeelTest, ButtonBackgroundLightensWhenHighlightedAndDarkensWhenDown)
{
    const struct
    {
        bool highlighted, down;
        juce::uint32 fill;
    } cases[] = {
        { false, false, 0xFF162430 },
        { true, false, 0xFF27343F },
        { false, true, 0xFF131F29 },
        { true, true, 0xFF131F29 },
    };

    // The button's size matches the painted image, so its background fills the area sampled at
    // (10, 12).
    juce::TextButton button;
    button.setSize (60, 24);

    for (const auto& c : cases)
    {
        const auto image = paintInto (60, 24, [&] (juce::Graphics& g)
                                      { lookAndFeel.drawButtonBackground (g, button, Colors::bgInput, c.highlighted, c.down); });
        EXPECT_EQ (image.getPixelAt (10, 12).getARGB(), c.fill) << "highlighted " << c.highlighted << ", down " << c.down;
    }
}

// The label asks for a 24-point bold font, and the button is offered height 80. Neither request
// may change the font returned.
TEST_F (LookAndFeelTest, FontsIgnoreWhatTheControlAsksFor)
{
    juce::Label label;
    label.setFont (juce::Font (24.0f, juce::Font::bold));
    juce::TextButton button;
    juce::ComboBox box;

    for (const auto& [font, expected] : { std::pair { lookAndFeel.getLabelFont (label), QuorvelAudio::Fonts::label() },
                                          std::pair { lookAndFeel.getTextButtonFont (button, 80), QuorvelAudio::Fonts::button() },
                                          std::pair { lookAndFeel.getComboBoxFont (box), QuorvelAudio::Fonts::button() } })
    {
        // Comparing typeface pointers checks that the very same typeface object is used, not just
        // one with the same name.
        EXPECT_EQ (font.getTypefacePtr().get(), expected.getTypefacePtr().get());
        EXPECT_FLOAT_EQ (font.getHeight(), expected.getHeight());
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), expected.getExtraKerningFactor());
        EXPECT_FALSE (font.isBold());
    }
}

TEST_F (LookAndFeelTest, PopupMenuItemsAndComboBox)
{
    // Paints a 100x30 active item with no text, shortcut, icon or text colour, varying only the
    // separator and highlight flags.
    const auto item = [this] (bool separator, bool highlighted)
    {
        return paintInto (100, 30, [&] (juce::Graphics& g)
                          { lookAndFeel.drawPopupMenuItem (g, { 0, 0, 100, 30 }, separator, true, highlighted, false, false,
                                                           {}, {}, nullptr, nullptr); });
    };

    const auto highlighted = item (false, true);
    EXPECT_TRUE (pixelNear (highlighted, 6, 15, Colors::bgInput, 0));
    // A highlight fills x = 6 exactly but leaves x = 2 empty, so its fill is inset from the item's
    // edge.
    EXPECT_EQ (highlighted.getPixelAt (2, 15).getAlpha(), 0); // outside the 4-pixel inset

    EXPECT_EQ (item (false, false).getPixelAt (6, 15).getAlpha(), 0);

    // The separator is one row tall at y = 0, spanning x = 8 to 91 inclusive, with empty pixels
    // just beyond each end and in row 1.
    const auto separator = item (true, false);
    EXPECT_TRUE (pixelNear (separator, 8, 0, Colors::dividerInner, 0));
    EXPECT_TRUE (pixelNear (separator, 91, 0, Colors::dividerInner, 0));
    EXPECT_EQ (separator.getPixelAt (7, 0).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (92, 0).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (50, 1).getAlpha(), 0);

    juce::ComboBox box;
    // The arrow button area starts at x = 116 and is 24 wide, so its middle column is 128.
    const auto combo = paintInto (140, 24, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawComboBox (g, 140, 24, false, 116, 0, 24, 24, box); });
    EXPECT_TRUE (pixelNear (combo, 20, 12, Colors::bgInput, 0));
    EXPECT_TRUE (pixelNear (combo, 128, 11, Colors::teal, 0)); // the arrow's middle, (128, 10.4) to (128, 14.4)
}

TEST_F (LookAndFeelTest, TickedMenuItemShowsACheckMarkAtTheRight)
{
    // The teal ink of an item, as a set of pixels.
    const auto tealInk = [this] (int width, bool ticked)
    {
        // Only mostly opaque pixels within 60 of teal, with alpha ignored in the comparison, count
        // as the mark's ink.
        const auto image = paintInto (width, 30, [&] (juce::Graphics& g)
                                      { lookAndFeel.drawPopupMenuItem (g, { 0, 0, width, 30 }, false, true, false, ticked, false,
                                                                       {}, {}, nullptr, nullptr); });
        // Each pixel is kept as its own 1x1 rectangle, so the loop further down can count ink
        // pixels one by one.
        juce::RectangleList<int> ink;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < width; ++x)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 128 && colourNear (p.withAlpha (1.0f), Colors::teal, 60))
                    ink.addWithoutMerging ({ x, y, 1, 1 });
        return ink;
    };

    EXPECT_TRUE (tealInk (200, false).isEmpty());

    // The inset area r runs from x = 4 to width - 4; the mark is centred in
    // its rightmost 20 pixels, or in all of it when r is narrower.
    const struct
    {
        int width;
        int left, right;
    } cases[] = { { 200, 176, 196 }, { 100, 76, 96 }, { 22, 4, 18 } };

    for (const auto& c : cases)
    {
        const auto ink = tealInk (c.width, true);
        const auto bounds = ink.getBounds();
        ASSERT_FALSE (ink.isEmpty()) << c.width;
        EXPECT_GE (bounds.getX(), c.left) << c.width;
        EXPECT_LE (bounds.getRight(), c.right) << c.width;
        // The mark's centre must lie within 2 pixels of the expected span's middle.
        EXPECT_NEAR (bounds.getCentreX(), (c.left + c.right) / 2, 2) << c.width;

        // A check mark, not a missing-glyph box: its lowest row is its vertex,
        // far narrower than the mark.
        const auto bottomRow = bounds.withTop (bounds.getBottom() - 1);
        int inBottomRow = 0;
        for (const auto& pixel : ink)
            inBottomRow += bottomRow.intersects (pixel) ? 1 : 0;
        // Fewer than half the mark's width inked on its bottom row; a box outline would fill that
        // whole row.
        EXPECT_LT (inBottomRow * 2, bounds.getWidth()) << c.width;
    }
}

TEST_F (LookAndFeelTest, ToggleButtonFillsOnlyWhenOn)
{
    juce::ToggleButton toggle ("ON");
    toggle.setSize (60, 20);
    // The on-colour is set to mint, so the filled state can be told apart from the default.
    toggle.setColour (juce::TextButton::buttonOnColourId, Colors::mint);

    for (const bool on : { false, true })
    {
        // Changes the state without notifying listeners, so only the painting is exercised.
        toggle.setToggleState (on, juce::dontSendNotification);
        const auto image = paintInto (60, 20, [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, toggle, false, false); });

        if (on)
            EXPECT_TRUE (pixelNear (image, 4, 10, Colors::mint, 1));
        else
            EXPECT_EQ (image.getPixelAt (4, 10).getAlpha(), 0);
    }
}

TEST_F (LookAndFeelTest, LinearSliderTrackFollowsTheValue)
{
    const struct
    {
        juce::Slider::SliderStyle style;
        int width, height;
        juce::Point<int> valuePixel, trackPixel;
    } cases[] = {
        // Horizontal: value at x = 7 + 86 * 0.5 = 50.
        { juce::Slider::LinearHorizontal, 100, 20, { 25, 9 }, { 75, 9 } },
        // Vertical: value at y = 7 + 86 * 0.5 = 50, the filled part below.
        { juce::Slider::LinearVertical, 20, 100, { 9, 75 }, { 9, 25 } },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        // The slider position argument below is 0, so the value pixel at 50 can only come from the
        // slider's own value.
        slider.setValue (0.5, juce::dontSendNotification);

        const auto image = paintInto (c.width, c.height, [&] (juce::Graphics& g)
                                      { lookAndFeel.drawLinearSlider (g, 0, 0, c.width, c.height, 0.0f, 0.0f, 0.0f, c.style, slider); });
        // Tolerance 0: the filled part must be exactly teal and the rest exactly knobTrack.
        EXPECT_TRUE (pixelNear (image, c.valuePixel.x, c.valuePixel.y, Colors::teal, 0));
        EXPECT_TRUE (pixelNear (image, c.trackPixel.x, c.trackPixel.y, Colors::knobTrack, 0));
    }
}
} // namespace
