// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <vector>

// Peak and RMS of everything that passes through it.
class LevelMeter
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    float peakDb() const noexcept;
    float rmsDb() const noexcept;

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 count = 0;
};

// What the plot shows: min/max overviews of input and output, and how much
// the low band's level changed, slice by slice.
class RenderAnalysis
{
public:
    struct Column
    {
        float inMin = 0, inMax = 0, outMin = 0, outMax = 0;
    };

    static constexpr double levelSliceSeconds = 0.05;
    // No verdict on an input low band this quiet; an output low band this
    // quiet is silent.
    static constexpr float silentLowBandDb = -70.0f;

    // The overview has at most maxColumns columns, whatever the length.
    RenderAnalysis (double sampleRate, int numChannels, float crossoverHz, int maxColumns);

    // Input and output of the same block, in order.
    void add (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int numSamples);

    const std::vector<Column>& columns() const noexcept { return overview; }
    // Output minus input low-band level per slice in dB; NaN where the input's
    // low band is silent, minus infinity where only the output's is.
    const std::vector<float>& lowBandChangeDb() const noexcept { return lowBandChange; }
    // True when every output sample so far is exactly zero.
    bool outputIsDigitalSilence() const noexcept { return ! outputHeardSomething; }
    double durationSeconds() const noexcept { return static_cast<double> (std::max<juce::int64> (position, 1)) / sampleRate; }

private:
    Column& columnFor (juce::int64 frame);
    void closeSlice();

    double sampleRate;
    int numChannels;
    juce::int64 position = 0;

    std::vector<Column> overview;
    size_t maxColumns;
    juce::int64 framesPerColumn = 1;
    juce::dsp::LinkwitzRileyFilter<float> inLowpass, outLowpass;
    double sliceIn = 0.0, sliceOut = 0.0;
    int sliceFill = 0;
    int sliceLength;
    std::vector<float> lowBandChange;
    bool outputHeardSomething = false;
};
