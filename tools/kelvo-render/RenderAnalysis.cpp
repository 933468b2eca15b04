// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderAnalysis.h"

#include <cmath>
#include <limits>

namespace
{
// The value is power, not amplitude, hence 10 * log10: a power of 0.01 gives -20 dB. Zero gives
// minus infinity.
float toDb (double power) noexcept
{
    return power > 0.0 ? static_cast<float> (10.0 * std::log10 (power)) : -std::numeric_limits<float>::infinity();
}
} // namespace

// All channels go into one peak and one sum, and count grows by frames times channels. A stereo
// block of 512 adds 1024, so the RMS is over every sample of every channel.
void LevelMeter::add (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* x = buffer.getReadPointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            peak = std::max (peak, std::abs (x[i]));
            sumOfSquares += static_cast<double> (x[i]) * x[i];
        }
    }
    count += static_cast<juce::int64> (numSamples) * buffer.getNumChannels();
}

// Squaring the peak makes toDb give 20 * log10 of the amplitude: a peak of 0.5 reads -6.02 dBFS.
float LevelMeter::peakDb() const noexcept { return toDb (static_cast<double> (peak) * peak); }

float LevelMeter::rmsDb() const noexcept
{
    // A meter that was never fed reads minus infinity rather than dividing by zero.
    return count > 0 ? toDb (sumOfSquares / static_cast<double> (count)) : toDb (0.0);
}

//==============================================================================
RenderAnalysis::RenderAnalysis (double rate, int channels, float crossoverHz, int columns)
    : sampleRate (rate),
      numChannels (channels),
      maxColumns (static_cast<size_t> (std::max (columns, 1))),
      sliceLength (std::max (1, static_cast<int> (levelSliceSeconds * rate)))
{
    // Both filters get the same type and cutoff, so the input's and the output's low bands are
    // measured alike. The 4096 only sizes the prepare spec, since samples go through one at a
    // time.
    for (auto* filter : { &inLowpass, &outLowpass })
    {
        filter->prepare ({ rate, 4096, static_cast<juce::uint32> (channels) });
        filter->setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        filter->setCutoffFrequency (crossoverHz);
    }
}

void RenderAnalysis::add (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int numSamples)
{
    // position counts frames across all calls, so each frame lands in the column for its absolute
    // place in the render.
    for (int i = 0; i < numSamples; ++i, ++position)
    {
        auto& column = columnFor (position);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float in = input.getSample (ch, i);
            const float out = output.getSample (ch, i);
            column.inMin = std::min (column.inMin, in);
            column.inMax = std::max (column.inMax, in);
            column.outMin = std::min (column.outMin, out);
            column.outMax = std::max (column.outMax, out);
            // This flag stays true once any output sample is not zero.
            outputHeardSomething = outputHeardSomething || out != 0.0f;

            const float lowIn = inLowpass.processSample (ch, in);
            const float lowOut = outLowpass.processSample (ch, out);
            sliceIn += static_cast<double> (lowIn) * lowIn;
            sliceOut += static_cast<double> (lowOut) * lowOut;
        }

        // A slice closes after exactly sliceLength frames. A partial slice at the end stays open
        // here.
        if (++sliceFill == sliceLength)
            closeSlice();
    }
}

// Columns cover framesPerColumn frames each. Once all of them are in use,
// neighbours merge and each covers twice as many: the overview fits the
// frames that come, whatever length the input's header claimed.
RenderAnalysis::Column& RenderAnalysis::columnFor (juce::int64 frame)
{
    // Merging happens exactly when a frame reaches maxColumns times framesPerColumn. With 1000
    // columns of F frames, frame 1000F halves them to 500 columns of 2F, and that frame opens
    // column 500. An unpaired last column merges with itself.
    if (frame / framesPerColumn == static_cast<juce::int64> (maxColumns))
    {
        const size_t merged = (overview.size() + 1) / 2;
        for (size_t i = 0; i < merged; ++i)
        {
            const auto& a = overview[2 * i];
            const auto& b = 2 * i + 1 < overview.size() ? overview[2 * i + 1] : a;
            overview[i] = { std::min (a.inMin, b.inMin), std::max (a.inMax, b.inMax),
                            std::min (a.outMin, b.outMin), std::max (a.outMax, b.outMax) };
        }
        overview.resize (merged);
        framesPerColumn *= 2;
    }

    const auto index = static_cast<size_t> (frame / framesPerColumn);
    // Frames arrive in order, so a new column is always needed at exactly the current size and is
    // appended.
    if (index == overview.size())
        overview.emplace_back();
    return overview[index];
}

void RenderAnalysis::closeSlice()
{
    // This is the mean low-band power per sample and channel over the slice.
    const float inDb = toDb (sliceIn / (sliceLength * numChannels));
    const float outDb = toDb (sliceOut / (sliceLength * numChannels));
    // NaN marks a slice whose input had no low band, so no change can be measured. Minus infinity
    // marks one whose output lost it. Otherwise the value is out minus in: -26 against -20 dB
    // stores -6.
    if (inDb <= silentLowBandDb)
        lowBandChange.push_back (std::numeric_limits<float>::quiet_NaN());
    else if (outDb <= silentLowBandDb)
        lowBandChange.push_back (-std::numeric_limits<float>::infinity());
    else
        lowBandChange.push_back (outDb - inDb);
    sliceIn = sliceOut = 0.0;
    sliceFill = 0;
}
