// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelMeters.h"

#include "ActivityFifo.h"
#include "QuorvelAudio/Theme.h"

namespace Colors = QuorvelAudio::Colors;

namespace
{
// The label column includes the inset padding: the text itself gets labelWidth minus insetPadding,
// starting insetPadding in from the inset's left edge.
constexpr int labelWidth = 34;   // "IN" and "OUT" left of the bars
constexpr int barHeight = 6;
// With 6-pixel bars, this pitch leaves a 5-pixel gap between the IN and OUT bars.
constexpr int barPitch = 11;     // from one bar's top to the next
constexpr int barTop = 5;        // below the inset's top
constexpr int clipWidth = 5;
constexpr int clipGap = 3;
constexpr int insetPadding = 5;
constexpr int holdWidth = 2;

constexpr float midZoneDb = -18.0f; // the bar turns from low to mid colour here
constexpr float highZoneDb = -6.0f; // and from mid to high here
constexpr float scaleMarksDb[] = { -48.0f, -36.0f, -24.0f, -12.0f, 0.0f };
constexpr int scaleLabelWidth = 24;
constexpr int scaleTickHeight = 2;

const char* const meterNames[] = { "IN", "OUT" };

// Below -18 dB gives the low colour, -18 up to just under -6 the mid colour, and -6 and above the
// high colour.
juce::Colour zoneColour (float dB) noexcept
{
    return dB < midZoneDb ? Colors::meterLow : (dB < highZoneDb ? Colors::meterMid : Colors::meterHigh);
}
} // namespace

LevelMeters::LevelMeters() : ActivityCard ("LEVEL", "dBFS")
{
    setTitle ("Input and output levels");
}

void LevelMeters::add (const ActivityRecord& record)
{
    const double seconds = record.sampleRate > 0.0f && record.numSamples > 0
                             ? static_cast<double> (record.numSamples) / static_cast<double> (record.sampleRate)
                             : 0.0;
    input.add (record.inputPeak, seconds);
    output.add (record.outputPeak, seconds);
}

// A click clears both clip lights together, and repaints only if one of them was lit.
void LevelMeters::mouseDown (const juce::MouseEvent&)
{
    if (input.isClipped() || output.isClipped())
    {
        input.clearClip();
        output.clearClip();
        repaint();
    }
}

// Each bar runs from past the label column to the right edge, less the padding, the clip light and
// its gap. Meter 1 sits one pitch (11 px) below meter 0.
juce::Rectangle<int> LevelMeters::barArea (int meter) const noexcept
{
    const auto inset = insetArea();
    const int right = inset.getRight() - insetPadding - clipWidth - clipGap;
    const int left = inset.getX() + labelWidth;
    return { left, inset.getY() + barTop + meter * barPitch, right - left, barHeight };
}

juce::Rectangle<int> LevelMeters::clipArea (int meter) const noexcept
{
    const auto bar = barArea (meter);
    return { bar.getRight() + clipGap, bar.getY(), clipWidth, bar.getHeight() };
}

// Clamps dB to the range from PeakMeter::floorDb to 0 and maps it linearly onto the bar. The floor
// lands on the bar's left edge; 0 dB lands on getRight(), one past its last pixel.
int LevelMeters::barEnd (juce::Rectangle<int> bar, float dB) noexcept
{
    const float share = (juce::jlimit (PeakMeter::floorDb, 0.0f, dB) - PeakMeter::floorDb) / -PeakMeter::floorDb;
    return bar.getX() + juce::roundToInt (share * static_cast<float> (bar.getWidth()));
}

void LevelMeters::paintContent (juce::Graphics& g, juce::Rectangle<int> inset)
{
    const auto labelFont = QuorvelAudio::Fonts::label();
    const auto figureFont = QuorvelAudio::Fonts::version(); // the labels' face and size, set tight

    for (int meter = 0; meter < 2; ++meter)
    {
        const auto bar = barArea (meter);
        QuorvelAudio::drawText (g, meterNames[meter], labelFont, Colors::textMuted,
                                bar.withX (inset.getX() + insetPadding).withWidth (labelWidth - insetPadding).expanded (0, 4).toFloat(),
                                juce::Justification::centredLeft);
        paintMeter (g, meter == 0 ? input : output, bar, clipArea (meter));
    }

    // The scale under the bars: a tick and a figure at each mark.
    const auto last = barArea (1);
    const int ticksTop = last.getBottom() + 2;
    for (const float dB : scaleMarksDb)
    {
        // Pulls the 0 dB tick back one pixel so that it stays inside the bar rather than just past
        // it.
        const int x = juce::jmin (barEnd (last, dB), last.getRight() - 1);
        g.setColour (Colors::textMuted);
        g.fillRect (x, ticksTop, 1, scaleTickHeight);
        QuorvelAudio::drawText (g, juce::String (juce::roundToInt (dB)), figureFont, Colors::textMuted,
                                juce::Rectangle<int> (x - scaleLabelWidth / 2, ticksTop + scaleTickHeight, scaleLabelWidth, 12).toFloat(),
                                juce::Justification::centred);
    }
}

void LevelMeters::paintMeter (juce::Graphics& g, const PeakMeter& meter, juce::Rectangle<int> bar, juce::Rectangle<int> clip) const
{
    g.setColour (Colors::dividerInner);
    g.fillRect (bar);

    // The lit part in the colour of each zone it reaches.
    const int end = barEnd (bar, meter.levelDb());
    int from = bar.getX();
    // Each segment ends at the lesser of the level and the zone's top, and takes the colour of
    // that zone. Offsetting by 0.5 dB keeps a zone's top from picking the next zone's colour. For
    // a level of -10 dB: low up to -18, mid from -18 to -10, and the high pass adds nothing
    // because to equals from.
    for (const float zoneTop : { midZoneDb, highZoneDb, 0.0f })
    {
        const int to = juce::jmin (end, barEnd (bar, zoneTop));
        if (to > from)
        {
            g.setColour (zoneColour (zoneTop - 0.5f));
            g.fillRect (from, bar.getY(), to - from, bar.getHeight());
            from = to;
        }
    }

    // The hold marker is drawn only above the floor. It is 2 px wide, ends at the held level and
    // is kept from starting left of the bar.
    if (meter.holdDb() > PeakMeter::floorDb)
    {
        const int holdEnd = barEnd (bar, meter.holdDb());
        g.setColour (zoneColour (meter.holdDb()));
        g.fillRect (juce::jmax (bar.getX(), holdEnd - holdWidth), bar.getY(), holdWidth, bar.getHeight());
    }

    g.setColour (meter.isClipped() ? Colors::meterClip : Colors::dividerInner);
    g.fillRect (clip);
}
