// SPDX-License-Identifier: GPL-3.0-or-later
// The activity display: the gain trace and the level meters as the audio
// leaves them, and the rest of the window as it was before they existed.

#include "DemoSignal.h"
#include "EditorFixture.h"

#include <algorithm>
#include <vector>

namespace
{
namespace Colors = QuorvelAudio::Colors;
namespace IDs = ParameterLayout::IDs;
using namespace kelvo::test;

constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

// The audition choices as the parameter's plain values.
constexpr float full = 0.0f, impactAudition = 1.0f, deltaAudition = 3.0f;

class ActivityDisplayTest : public EditorTest
{
protected:
    void tick() const { dynamic_cast<KelvoEngineEditor&> (*editor).checkForChanges(); }

    GainTrace& trace() const { return child<GainTrace> (gainTrace); }
    LevelMeters& meters() const { return child<LevelMeters> (levelMeters); }

    // The built-in demo through the processor in blocks of 512, the editor
    // checking for changes after each block as its display's refresh would.
    void playDemo()
    {
        auto demo = DemoSignal::generate();
        processor.prepareToPlay (DemoSignal::sampleRate, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < demo.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, demo.getNumSamples() - start);
            juce::AudioBuffer<float> block (demo.getArrayOfWritePointers(), demo.getNumChannels(), start, n);
            processor.processBlock (block, midi);
            tick();
        }
    }

    // Everything outside the two free areas of the middle row that the cards
    // take, as pixels that differ between two pictures: exact where opaque,
    // within a step where a corner is not (a picture read from a PNG file
    // comes back un- and re-premultiplied).
    static int differencesOutsideTheCards (const juce::Image& a, const juce::Image& b)
    {
        const juce::Rectangle<int> cards[] = { { 14, 206, 172, 64 }, { 334, 206, 172, 64 } };
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                if (cards[0].contains (x, y) || cards[1].contains (x, y))
                    continue;
                const auto p = a.getPixelAt (x, y);
                const auto q = b.getPixelAt (x, y);
                differing += p.getAlpha() == 0xFF ? (p != q ? 1 : 0) : (colourDistance (p, q) > 1 ? 1 : 0);
            }
        return differing;
    }
};

//==============================================================================
struct TraceCase
{
    const char* name;
    float impact, tone, audition;
    bool boosts, cuts;
};

class GainTraceTest : public ActivityDisplayTest, public testing::WithParamInterface<TraceCase>
{
protected:
    // Pixels of exactly the given colour above and below the trace's 0 dB line.
    struct Seen
    {
        int above = 0, below = 0;
    };

    Seen pixelsOf (const juce::Image& image, juce::Colour colour) const
    {
        const auto plot = trace().plotArea() + trace().getPosition();
        const int zeroRow = plot.getCentreY();
        Seen seen;

        for (int x = plot.getX(); x < plot.getRight(); ++x)
            for (int y = plot.getY(); y < plot.getBottom(); ++y)
                if (image.getPixelAt (x, y) == colour)
                {
                    seen.above += y < zeroRow ? 1 : 0;
                    seen.below += y > zeroRow ? 1 : 0;
                }

        return seen;
    }
};

// The demo's kicks and bass notes, boosted, cut, or left alone.
TEST_P (GainTraceTest, BoostsShowAboveTheLineAndCutsBelowItForEveryKick)
{
    const auto& c = GetParam();
    setPlain (processor, IDs::impact, c.impact);
    setPlain (processor, IDs::tone, c.tone);
    setPlain (processor, IDs::audition, c.audition);

    playDemo();
    const auto image = paint();
    const auto warm = pixelsOf (image, Colors::warm);
    const auto teal = pixelsOf (image, Colors::teal);

    EXPECT_EQ (warm.above > 0, c.boosts) << warm.above << " warm pixels above the line";
    EXPECT_EQ (teal.below > 0, c.cuts) << teal.below << " teal pixels below the line";
    EXPECT_EQ (warm.below, 0);
    EXPECT_EQ (teal.above, 0);

}

const TraceCase traceCases[] = {
    { "neutral", 0.0f, 0.0f, full, false, false },
    { "impact_plus_60", 60.0f, 0.0f, full, true, false },
    { "tone_minus_60", 0.0f, -60.0f, full, false, true },
    // An audition plays a part of the signal; the trace shows the gain Full applies.
    { "impact_plus_60_in_the_Impact_audition", 60.0f, 0.0f, impactAudition, true, false },
    { "tone_minus_60_in_the_Delta_audition", 0.0f, -60.0f, deltaAudition, false, true },
};

INSTANTIATE_TEST_SUITE_P (Demo, GainTraceTest, testing::ValuesIn (traceCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
// Records as a host sends them at 48 kHz in blocks of 512. The plot holds
// three seconds of audio across its width, filling from the right as the
// audio goes on; one block's boost among blocks at unity shows at its full
// height in the column it fell into, and moves left with the audio after it
// until it leaves the plot.
TEST_F (ActivityDisplayTest, EveryBlocksBoostShowsAndScrollsWithAudioTime)
{
    const auto plot = trace().plotArea() + trace().getPosition();
    const int zeroRow = plot.getCentreY();
    const double columnSeconds = 3.0 / plot.getWidth();
    const double blockSeconds = blockSize / sampleRate;

    const auto send = [this] (float highestGain, double seconds)
    {
        ActivityRecord record;
        record.highestGain = highestGain;
        record.numSamples = blockSize;
        record.sampleRate = static_cast<float> (sampleRate);
        for (int i = 0; i < juce::roundToInt (seconds * sampleRate / blockSize); ++i)
            ASSERT_TRUE (processor.getActivityFifo().push (record));
        tick();
    };

    // Columns that heard audio mark the line; the others show it plain.
    const auto heardColumns = [&] (const juce::Image& image)
    {
        int heard = 0;
        for (int x = plot.getX(); x < plot.getRight(); ++x)
            heard += image.getPixelAt (x, zeroRow) == Colors::textMuted ? 1 : 0;
        return heard;
    };

    // Where the boost shows, as columns holding warm pixels, and how many
    // rows above the line it reaches.
    const auto boostColumns = [&] (const juce::Image& image, int& rows)
    {
        std::vector<int> columns;
        rows = 0;
        for (int x = plot.getX(); x < plot.getRight(); ++x)
            for (int y = plot.getY(); y < zeroRow; ++y)
                if (image.getPixelAt (x, y) == Colors::warm)
                {
                    if (columns.empty() || columns.back() != x)
                        columns.push_back (x);
                    rows = std::max (rows, zeroRow - y);
                }
        return columns;
    };

    send (1.0f, 1.5);
    const int heard = heardColumns (paint());
    EXPECT_NEAR (heard, plot.getWidth() / 2, 1);
    EXPECT_EQ (paint().getPixelAt (plot.getRight() - 1, zeroRow), Colors::textMuted) << "the newest audio at the right";

    // +6 dB: six of the sixteen rows that 15 dB takes.
    constexpr float boost = 2.0f;
    const int expectedRows = juce::roundToInt (juce::Decibels::gainToDecibels (boost) * static_cast<float> (plot.getHeight() / 2) / 15.0f);
    send (boost, blockSeconds);
    int rows = 0;
    const auto fresh = boostColumns (paint(), rows);
    ASSERT_FALSE (fresh.empty());
    EXPECT_LE (fresh.size(), 2u) << "one block spans at most two columns";
    EXPECT_EQ (fresh.back(), plot.getRight() - 1);
    EXPECT_EQ (rows, expectedRows);

    send (1.0f, 1.0);
    const auto later = boostColumns (paint(), rows);
    ASSERT_EQ (later.size(), fresh.size());
    EXPECT_NEAR (fresh.back() - later.back(), 1.0 / columnSeconds, 1.5) << "moved left by a second of columns";
    EXPECT_EQ (rows, expectedRows);

    send (1.0f, 2.5);
    EXPECT_TRUE (boostColumns (paint(), rows).empty()) << "gone after three seconds";
}

//==============================================================================
struct MeterCase
{
    float inputDb, outputDb; // peaks of one block, dBFS
};

class LevelMetersTest : public ActivityDisplayTest, public testing::WithParamInterface<MeterCase>
{
protected:
    // Where a level's bar ends: the scale runs linearly from -60 dBFS at the
    // bar's left edge to 0 dBFS at its right.
    static int expectedEnd (juce::Rectangle<int> bar, float dB)
    {
        const float share = (juce::jlimit (-60.0f, 0.0f, dB) + 60.0f) / 60.0f;
        return bar.getX() + juce::roundToInt (share * static_cast<float> (bar.getWidth()));
    }

    static juce::Colour zoneColour (float dB)
    {
        return dB < -18.0f ? Colors::meterLow : dB < -6.0f ? Colors::meterMid : Colors::meterHigh;
    }
};

// One block with the given peaks: each bar lights up to the pixel its level
// maps to and no further, in the colour of its zone, and a peak at or over
// full scale lights the clip mark, which a click clears.
TEST_P (LevelMetersTest, BarsReachThePixelTheirLevelMapsTo)
{
    const auto& c = GetParam();

    ActivityRecord record;
    record.inputPeak = juce::Decibels::decibelsToGain (c.inputDb, -1000.0f);
    record.outputPeak = juce::Decibels::decibelsToGain (c.outputDb, -1000.0f);
    record.numSamples = blockSize;
    record.sampleRate = static_cast<float> (sampleRate);
    ASSERT_TRUE (processor.getActivityFifo().push (record));
    tick();

    const auto image = paint();
    const auto offset = meters().getPosition();

    for (const int meter : { 0, 1 })
    {
        SCOPED_TRACE (meter == 0 ? "input" : "output");
        const float dB = meter == 0 ? c.inputDb : c.outputDb;
        const auto bar = meters().barArea (meter) + offset;
        const int end = expectedEnd (bar, dB);
        const int y = bar.getCentreY();

        if (end > bar.getX())
        {
            EXPECT_EQ (image.getPixelAt (end - 1, y), zoneColour (dB)) << "last lit pixel " << end - 1;
            EXPECT_EQ (image.getPixelAt (bar.getX(), y), Colors::meterLow) << "the bar's start";
        }
        if (end < bar.getRight())
        {
            EXPECT_EQ (image.getPixelAt (end, y), Colors::dividerInner) << "first dark pixel " << end;
        }

        const auto clip = meters().clipArea (meter) + offset;
        EXPECT_EQ (image.getPixelAt (clip.getCentreX(), clip.getCentreY()), dB >= 0.0f ? Colors::meterClip : Colors::dividerInner);
    }

    meters().mouseDown (mouseEventAt (meters(), meters().getLocalBounds().getCentre().toFloat()));
    const auto clicked = paint();
    for (const int meter : { 0, 1 })
    {
        const auto clip = meters().clipArea (meter) + offset;
        EXPECT_EQ (clicked.getPixelAt (clip.getCentreX(), clip.getCentreY()), Colors::dividerInner) << "after a click";
    }
}

const MeterCase meterCases[] = {
    { -60.0f, -80.0f }, { -45.0f, -52.0f }, { -30.0f, -24.0f }, { -19.5f, -16.5f }, { -12.0f, -7.5f },
    { -4.5f, -1.0f },   { -0.3f, 0.0f },    { 0.0f, -3.0f },    { 6.0f, 2.5f },
};

INSTANTIATE_TEST_SUITE_P (Peaks, LevelMetersTest, testing::ValuesIn (meterCases));

//==============================================================================
// The window as kelvo-snapshot painted it before the activity display, with
// every parameter at its default.
juce::Image windowBeforeTheDisplay()
{
    return juce::ImageFileFormat::loadFrom (juce::File (KELVO_EDITOR_REFERENCE_DIR).getChildFile ("default-editor.png"));
}

// Before any audio and after it, at every audition choice, the display draws
// nothing outside its two cards: the default window is exactly as before, and
// every other one is as it is without the cards.
TEST_F (ActivityDisplayTest, OutsideItsCardsTheWindowIsAsBefore)
{
    const auto before = windowBeforeTheDisplay();
    ASSERT_EQ (before.getBounds(), editor->getLocalBounds());

    EXPECT_EQ (differencesOutsideTheCards (paint(), before), 0) << "before any audio";

    playDemo();
    EXPECT_EQ (differencesOutsideTheCards (paint(), before), 0) << "after the demo";

    for (const float audition : { 1.0f, 2.0f, 3.0f })
    {
        SCOPED_TRACE ("audition " + juce::String (audition));
        setPlain (processor, IDs::audition, audition);
        setPlain (processor, IDs::impact, 80.0f);
        playDemo();

        const auto shown = paint();
        trace().setVisible (false);
        meters().setVisible (false);
        const auto without = paint();
        trace().setVisible (true);
        meters().setVisible (true);

        EXPECT_EQ (differencesOutsideTheCards (shown, without), 0);
    }
}

// The cards before any audio: their frames, captions and the 0 dB line, and
// nothing that audio draws.
TEST_F (ActivityDisplayTest, EmptyBeforeAnyAudio)
{
    const auto image = paint();
    const auto plot = trace().plotArea() + trace().getPosition();
    EXPECT_EQ (image.getPixelAt (plot.getCentreX(), plot.getCentreY()), Colors::borderDivider) << "the 0 dB line";

    for (int x = plot.getX(); x < plot.getRight(); ++x)
        for (int y = plot.getY(); y < plot.getBottom(); ++y)
        {
            if (y != plot.getCentreY())
            {
                ASSERT_EQ (image.getPixelAt (x, y), Colors::meterBg) << x << ", " << y;
            }
        }

    for (const int meter : { 0, 1 })
    {
        const auto bar = meters().barArea (meter) + meters().getPosition();
        for (int x = bar.getX(); x < bar.getRight(); ++x)
            ASSERT_EQ (image.getPixelAt (x, bar.getCentreY()), Colors::dividerInner) << "meter " << meter << " at " << x;
    }
}
} // namespace
