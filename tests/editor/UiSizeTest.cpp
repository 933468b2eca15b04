// SPDX-License-Identifier: GPL-3.0-or-later
// The window's size as the user chooses it in the settings: kept per user,
// applied to every new window, drawn as vectors at every size.

#include "EditorFixture.h"
#include "UiSizeSetting.h"

using namespace kelvo::test;

namespace
{
class UiSizeTest : public EditorTest
{
protected:
    // Every test starts from a user who never chose a size.
    UiSizeTest() { UiSizeSetting::file().deleteFile(); }
    ~UiSizeTest() override { UiSizeSetting::file().deleteFile(); }

    void choose (int percent)
    {
        auto& box = overlay().uiSizeBox;
        box.setSelectedId (percent, juce::sendNotificationSync);
    }

    float scale() const { return editor->getTransform().mat00; }

    // The window's size, as the framework sizes a host's or the app's window.
    juce::Rectangle<int> windowSize() const
    {
        return editor->getBoundsInParent();
    }
};

// How far apart two images of one size are: the mean difference of a channel
// in levels of 255, and the share of pixels with a channel off by more than
// a quarter of the range.
struct Difference
{
    double mean;
    double farOff;
};

Difference differences (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;
    int far = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d[] = { std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                              std::abs (p.getBlue() - q.getBlue()) };
            sum += d[0] + d[1] + d[2];
            far += std::max ({ d[0], d[1], d[2] }) > 64 ? 1 : 0;
        }
    const double pixels = static_cast<double> (a.getWidth()) * a.getHeight();
    return { sum / (3.0 * pixels), far / pixels };
}
} // namespace

TEST_F (UiSizeTest, EachChoiceSizesTheWindowAndKeepsTheLayout)
{
    EXPECT_EQ (scale(), 1.0f) << "no choice made: 100 %";
    EXPECT_EQ (overlay().uiSizeBox.getSelectedId(), 100);
    const auto impactKnobBounds = knob (impactKnob).getBounds();

    for (const int percent : UiSizeSetting::choices)
    {
        SCOPED_TRACE (percent);
        choose (percent);
        const float s = static_cast<float> (percent) / 100.0f;
        EXPECT_EQ (scale(), s);
        EXPECT_EQ (windowSize(), juce::Rectangle<int> (0, 0, juce::roundToInt (520 * s), juce::roundToInt (540 * s)));
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 520, 540)) << "the layout's own coordinates";
        EXPECT_EQ (knob (impactKnob).getBounds(), impactKnobBounds);
    }
}

TEST_F (UiSizeTest, TheChoiceLastsAcrossWindowsAndInstancesButNotInTheState)
{
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    overlay().setVisible (true);
    choose (150);

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before) << "the size is the user's, not the project's";

    editor.reset();
    openEditor();
    EXPECT_EQ (scale(), 1.5f) << "a reopened window";
    EXPECT_EQ (overlay().uiSizeBox.getSelectedId(), 150);

    KelvoEngineProcessor another;
    const std::unique_ptr<juce::AudioProcessorEditor> anotherEditor (another.createEditor());
    EXPECT_EQ (anotherEditor->getTransform().mat00, 1.5f) << "another instance's window";

    // A host's own scale multiplies the user's.
    editor->setScaleFactor (2.0f);
    EXPECT_EQ (scale(), 3.0f);
    choose (100);
    EXPECT_EQ (scale(), 2.0f);
}

TEST_F (UiSizeTest, ADamagedOrUnknownSettingReadsAsOneHundredAndIsLeftReadable)
{
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        { "not XML", "\x01\x02 <<<" },
        { "truncated", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"uiSize\" val=\"1" },
        { "a size not offered", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"uiSize\" val=\"137\"/></PROPERTIES>" },
        { "not a number", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"uiSize\" val=\"big\"/></PROPERTIES>" },
        { "a number with more after it", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"uiSize\" val=\"150.5\"/></PROPERTIES>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (UiSizeSetting::file().getParentDirectory().createDirectory());
        ASSERT_TRUE (UiSizeSetting::file().replaceWithData (c.content.data(), c.content.size()));

        editor.reset();
        openEditor();
        EXPECT_EQ (scale(), 1.0f);
        EXPECT_EQ (overlay().uiSizeBox.getSelectedId(), 100);

        juce::MemoryBlock read;
        UiSizeSetting::file().loadFileAsData (read);
        EXPECT_EQ (read.toString().toStdString(), c.content) << "reading never rewrites the file";

        // The next choice writes a good file again.
        choose (175);
        EXPECT_EQ (UiSizeSetting::load(), 175);
    }
}

// Drawn at twice the size as vectors, then scaled back down, the window looks
// as at 100 %. Only edges differ: the 9-pixel captions' glyphs, rasterised at
// 18 pixels and resampled, cover their pixels a little differently from
// glyphs drawn at 9 (measured: a mean of 0.4 levels in 255, and 0.17 % of
// pixels more than a quarter of the range off, all at text). A layout that
// moved or a part drawn at the wrong scale would be far beyond both limits.
TEST_F (UiSizeTest, TwiceTheSizeIsDrawnSharpAndLooksTheSameScaledDown)
{
    const auto normal = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto large = editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);
    ASSERT_EQ (large.getWidth(), 1040);
    ASSERT_EQ (large.getHeight(), 1080);

    const auto down = differences (normal, large.rescaled (520, 540, juce::Graphics::highResamplingQuality));
    EXPECT_LT (down.mean, 1.0);
    EXPECT_LT (down.farOff, 0.005);

    // Sharp, not enlarged: the 100 % picture doubled differs from it at
    // every edge.
    const auto enlarged = differences (large, normal.rescaled (1040, 1080, juce::Graphics::lowResamplingQuality));
    EXPECT_GT (enlarged.farOff, 0.005) << "the large picture is the small one enlarged";
}
