// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Audio for a tool to run through the processor: a file in any format the
// framework reads by its content, or the built-in demo.
class SourceAudio
{
public:
    // The file; throws std::runtime_error with a one-line reason when it is
    // missing or not audio it can read.
    explicit SourceAudio (const juce::File& file);

    // The built-in demo.
    SourceAudio();

    // numSamples from `position` into the buffer's first channels.
    void read (juce::AudioBuffer<float>& buffer, juce::int64 position, int numSamples);

    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 length = 0;
    juce::String name;

private:
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo;
};
