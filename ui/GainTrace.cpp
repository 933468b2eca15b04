// SPDX-License-Identifier: GPL-3.0-or-later
#include "GainTrace.h"

#include "ActivityFifo.h"
#include "QuorvelAudio/Theme.h"

#include <cmath>

namespace Colors = QuorvelAudio::Colors;

namespace
{
// The card is 172 x 64 in the window's layout; the history has a column per
// pixel of the plot that leaves inside it.
constexpr int cardWidth = 172;
constexpr int plotMarginX = 2;
constexpr int plotMarginY = 1;
constexpr int insetMarginX = 8;
constexpr int plotColumns = cardWidth - 2 * (insetMarginX + plotMarginX);

constexpr float fillShare = 0.3f; // the fill between the line and a band, against the inset

juce::String rangeCaption()
{
    return juce::String::fromUTF8 ("\xc2\xb1") + juce::String (juce::roundToInt (GainTrace::rangeDb)) + " dB";
}
} // namespace

GainTrace::GainTrace() : ActivityCard ("LOW BAND GAIN", rangeCaption()), history (plotColumns, seconds)
{
    setTitle ("Low band gain");
    setDescription ("The gain applied to the low band over the last seconds of audio");
    setInterceptsMouseClicks (false, false);
}

juce::Rectangle<int> GainTrace::plotArea() const noexcept
{
    auto plot = insetArea().reduced (plotMarginX, plotMarginY);
    // An odd number of rows: the 0 dB line gets the middle one.
    return plot.withHeight (plot.getHeight() - (1 - plot.getHeight() % 2)).withWidth (history.size());
}

void GainTrace::add (const ActivityRecord& record)
{
    history.add (record.lowestGain, record.highestGain, record.numSamples, record.sampleRate);
}

void GainTrace::paintContent (juce::Graphics& g, juce::Rectangle<int>)
{
    const auto plot = plotArea();
    const int halfRows = plot.getHeight() / 2;
    const int zeroRow = plot.getY() + halfRows;
    const float rowsPerDb = static_cast<float> (halfRows) / rangeDb;

    g.setColour (Colors::borderDivider);
    g.fillRect (plot.getX(), zeroRow, plot.getWidth(), 1);

    // Rows above the line a gain reaches: negative below it.
    const auto rowsOf = [halfRows, rowsPerDb] (float dB)
    {
        return juce::jlimit (-halfRows, halfRows, juce::roundToInt (dB * rowsPerDb));
    };

    const auto boostFill = Colors::meterBg.interpolatedWith (Colors::warm, fillShare);
    const auto cutFill = Colors::meterBg.interpolatedWith (Colors::teal, fillShare);

    // From `from` to `to` rows above the line, both included.
    const auto fillRows = [&g, zeroRow] (int x, int from, int to, juce::Colour colour)
    {
        if (to < from)
            return;
        g.setColour (colour);
        g.fillRect (x, zeroRow - to, 1, to - from + 1);
    };

    for (int i = 0; i < history.size(); ++i)
    {
        const auto& column = history[i];
        if (! column.heard)
            continue;

        const int x = plot.getX() + i;
        const int top = rowsOf (column.highestDb);
        const int bottom = rowsOf (column.lowestDb);

        g.setColour (Colors::textMuted);
        g.fillRect (x, zeroRow, 1, 1);

        fillRows (x, 1, bottom - 1, boostFill);
        fillRows (x, juce::jmax (1, bottom), top, Colors::warm);
        fillRows (x, top + 1, -1, cutFill);
        fillRows (x, bottom, juce::jmin (-1, top), Colors::teal);
    }
}
