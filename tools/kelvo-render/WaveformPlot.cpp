// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveformPlot.h"

#include "BinaryData.h"

#include <algorithm>
#include <cmath>

namespace WaveformPlot
{
namespace
{
const juce::Colour background { 0xff0c141e };
const juce::Colour panel { 0xff101a24 };
const juce::Colour grid { 0xff243848 };
const juce::Colour text { 0xffb8c4ce };
const juce::Colour inputColour { 0xff4bb8e0 };
const juce::Colour outputColour { 0xffe0913e };
const juce::Colour changeColour { 0xffcc5670 };
const juce::Colour silenceColour { 0xff2c3440 }; // slices whose output low band is silent

constexpr float margin = 64.0f;
constexpr float changeRangeDb = 12.0f; // the change panel shows +-12 dB
constexpr float captionHeight = 22.0f;

juce::Font font (float size)
{
    // The typeface is built from the embedded font data once, on the first call, and every later
    // font shares it.
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::DMSans_ttf,
                                                                          static_cast<size_t> (BinaryData::DMSans_ttfSize));
    return juce::Font (typeface).withHeight (size);
}

// Whole seconds, or every 2, 5, 10 ... when the render is long.
double tickSpacing (double seconds)
{
    // Picks the smallest step that gives at most 16 ticks. For 40 s: 40/1 = 40 and 40/2 = 20 are
    // too many, 40/5 = 8 fits, so ticks are 5 s apart.
    for (const double step : { 1.0, 2.0, 5.0, 10.0, 30.0, 60.0, 120.0, 300.0, 600.0 })
        if (seconds / step <= 16.0)
            return step;
    // Reached only past 600 × 16 = 9600 s; the tick count then grows without limit.
    return 1800.0;
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption)
{
    g.setColour (panel);
    g.fillRect (area);
    g.setColour (grid);
    g.drawRect (area, 1.0f);
    g.setColour (text);
    g.setFont (font (14.0f));
    // The caption sits in a strip along the panel's top edge, inset 6 px from the left.
    g.drawText (caption, area.withHeight (captionHeight - 2.0f).translated (6.0f, 2.0f), juce::Justification::centredLeft);
}

void drawWaveform (juce::Graphics& g,
                   juce::Rectangle<float> area,
                   const std::vector<RenderAnalysis::Column>& columns,
                   bool output,
                   juce::Colour colour)
{
    const float mid = area.getCentreY();
    // Full scale, ±1, reaches 0.45 of the height from the centre, leaving a tenth of the panel as
    // margin.
    const float half = area.getHeight() * 0.45f;
    const float columnWidth = area.getWidth() / static_cast<float> (columns.size());

    g.setColour (grid.withAlpha (0.6f));
    g.drawHorizontalLine (juce::roundToInt (mid), area.getX(), area.getRight());
    g.setColour (colour);

    for (size_t i = 0; i < columns.size(); ++i)
    {
        const auto& c = columns[i];
        // Clamping pins samples beyond full scale to the drawn range instead of letting them spill
        // out of the panel.
        const float lo = juce::jlimit (-1.0f, 1.0f, output ? c.outMin : c.inMin);
        const float hi = juce::jlimit (-1.0f, 1.0f, output ? c.outMax : c.inMax);
        const float x = area.getX() + static_cast<float> (i) * columnWidth;
        // Each column is filled from hi down to lo. Width and height are at least one pixel, so a
        // silent stretch still shows as a line and columns narrower than a pixel are not lost.
        g.fillRect (x, mid - hi * half, std::max (columnWidth, 1.0f), std::max ((hi - lo) * half, 1.0f));
    }
}

void drawSilenceNote (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& note)
{
    g.setColour (text);
    g.setFont (font (16.0f));
    // The note sits just below the centre line, where a silent output draws its flat trace.
    g.drawText (note, area.reduced (8.0f, 0.0f).withTrimmedTop (area.getHeight() * 0.5f + 6.0f).withHeight (22.0f),
                juce::Justification::centred);
}

// Slices where the output's low band is silent are shaded rather than drawn
// as a change pinned at the bottom of the scale.
void drawChange (juce::Graphics& g, juce::Rectangle<float> area, const std::vector<float>& changeDb)
{
    // Maps ±12 dB to ±0.45 of the height and clamps anything beyond it to the edge; +6 dB lands
    // halfway from the centre to the top limit.
    auto yFor = [&] (float dB)
    { return area.getCentreY() - juce::jlimit (-1.0f, 1.0f, dB / changeRangeDb) * area.getHeight() * 0.45f; };
    // Taking at least one slice keeps the step finite when there are no slices at all.
    const float step = area.getWidth() / static_cast<float> (std::max<size_t> (changeDb.size(), 1));
    // Only minus infinity counts as silent. NaN, where the input's low band is silent, and
    // +infinity do not.
    const auto isSilent = [] (float dB) { return std::isinf (dB) && dB < 0.0f; };

    g.setColour (silenceColour);
    // The shading starts below the caption, and each slice is rounded out to whole pixels so
    // neighbouring shaded slices leave no antialiased seams.
    for (size_t i = 0; i < changeDb.size(); ++i)
        if (isSilent (changeDb[i]))
            g.fillRect (juce::Rectangle<float> (area.getX() + static_cast<float> (i) * step, area.getY() + captionHeight,
                                                step, area.getHeight() - captionHeight - 1.0f)
                            .getSmallestIntegerContainer());

    g.setFont (font (12.0f));
    for (const float dB : { -12.0f, -6.0f, 0.0f, 6.0f, 12.0f })
    {
        // The 0 dB line is drawn brighter than the others, as the line of no change.
        g.setColour (dB == 0.0f ? grid.brighter (0.4f) : grid.withAlpha (0.5f));
        g.drawHorizontalLine (juce::roundToInt (yFor (dB)), area.getX(), area.getRight());
        g.setColour (text);
        g.drawText (juce::String (dB > 0 ? "+" : "") + juce::String (dB, 0) + " dB",
                    juce::Rectangle<float> (0.0f, yFor (dB) - 8.0f, margin - 8.0f, 16.0f),
                    juce::Justification::centredRight);
    }

    juce::Path line;
    bool penDown = false;

    for (size_t i = 0; i < changeDb.size(); ++i)
    {
        // NaN and silent slices lift the pen, so the curve breaks at a gap instead of bridging it
        // with a straight line.
        if (std::isnan (changeDb[i]) || isSilent (changeDb[i]))
        {
            penDown = false;
            continue;
        }

        // Each point sits in the middle of its slice's width.
        const juce::Point<float> p (area.getX() + (static_cast<float> (i) + 0.5f) * step, yFor (changeDb[i]));
        if (penDown)
            line.lineTo (p);
        else
            line.startNewSubPath (p);
        penDown = true;
    }

    g.setColour (changeColour);
    g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The legend appears only when at least one slice is shaded.
    if (std::any_of (changeDb.begin(), changeDb.end(), isSilent))
    {
        g.setColour (text);
        g.setFont (font (12.0f));
        g.drawText ("shaded: the output's low band is silent", area.reduced (8.0f, 3.0f).withHeight (16.0f),
                    juce::Justification::centredRight);
    }
}

void drawTimeAxis (juce::Graphics& g, juce::Rectangle<float> plots, double seconds)
{
    const double spacing = tickSpacing (seconds);
    g.setFont (font (12.0f));

    // The small tolerance keeps the last tick when repeated addition lands a hair above the
    // duration; an 8 s render with 1 s spacing gets ticks 0 through 8.
    for (double t = 0.0; t <= seconds + 1.0e-9; t += spacing)
    {
        const float x = plots.getX() + static_cast<float> (t / seconds) * plots.getWidth();
        g.setColour (grid.withAlpha (0.35f));
        g.drawVerticalLine (juce::roundToInt (x), plots.getY(), plots.getBottom());
        g.setColour (text);
        g.drawText (juce::String (t, spacing < 1.0 ? 1 : 0) + " s",
                    juce::Rectangle<float> (x - 30.0f, plots.getBottom() + 4.0f, 60.0f, 16.0f),
                    juce::Justification::centred);
    }
}
} // namespace

juce::Image draw (const RenderAnalysis& analysis, const juce::String& title)
{
    // Passing true clears the image before anything is painted over it.
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    g.setColour (text);
    g.setFont (font (20.0f));
    g.drawText (title, juce::Rectangle<float> (margin, 10.0f, width - 2 * margin, 30.0f), juce::Justification::centredLeft);

    // The plot area leaves the left margin for the dB labels, 24 px on the right, and 40 px below
    // for the time labels, since it spans from y 50 to height - 40.
    const juce::Rectangle<float> plots (margin, 50.0f, width - margin - 24.0f, height - 90.0f);
    const float gap = 12.0f;
    // Each waveform panel gets 34 % of the height left after the two gaps, and the change panel
    // takes the rest, about 32 %.
    const float waveHeight = (plots.getHeight() - 2 * gap) * 0.34f;
    const auto inputArea = plots.withHeight (waveHeight);
    const auto outputArea = inputArea.translated (0.0f, waveHeight + gap);
    const auto changeArea = plots.withTop (outputArea.getBottom() + gap);

    drawPanel (g, inputArea, "Input");
    drawWaveform (g, inputArea, analysis.columns(), false, inputColour);
    drawPanel (g, outputArea, "Output");
    drawWaveform (g, outputArea, analysis.columns(), true, outputColour);
    if (analysis.outputIsDigitalSilence())
        drawSilenceNote (g, outputArea, "digital silence: every sample is zero");
    drawPanel (g, changeArea, "Low-band level change (output - input)");
    drawChange (g, changeArea, analysis.lowBandChangeDb());
    // One time axis serves all three panels. durationSeconds counts at least one frame, so seconds
    // is never zero here.
    drawTimeAxis (g, plots, analysis.durationSeconds());

    return image;
}
} // namespace WaveformPlot
