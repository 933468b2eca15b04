// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceAudio.h"

#include "DemoSignal.h"

#include <stdexcept>

namespace
{
std::string describe (const juce::File& f)
{
    return "'" + f.getFullPathName().toStdString() + "'";
}
} // namespace

SourceAudio::SourceAudio (const juce::File& file)
{
    formats.registerBasicFormats();
    if (! file.existsAsFile())
        throw std::runtime_error ("cannot read " + describe (file) + ": no such file");

    // Every registered format tries the content: the name's extension
    // (.oga, .wave, none) decides nothing.
    reader.reset (formats.createReaderFor (file.createInputStream()));
    // A null reader covers both a format that no registered reader recognises and a stream that
    // could not be opened.
    if (reader == nullptr)
        throw std::runtime_error ("cannot read " + describe (file) + ": not a WAV, AIFF, FLAC or Ogg file, or damaged");

    sampleRate = reader->sampleRate;
    numChannels = static_cast<int> (reader->numChannels);
    length = reader->lengthInSamples;
    name = file.getFileName();
}

// With no file, the source is the generated demo, held whole in memory; reader stays null, which
// is how read tells the two apart.
SourceAudio::SourceAudio() : demo (DemoSignal::generate())
{
    sampleRate = DemoSignal::sampleRate;
    numChannels = demo.getNumChannels();
    length = demo.getNumSamples();
    name = "the built-in demo";
}

void SourceAudio::read (juce::AudioBuffer<float>& buffer, juce::int64 position, int numSamples)
{
    if (reader != nullptr)
    {
        // Writes from the buffer's first sample; the last two flags read the left channel and,
        // only with more than one channel, the right, so mono fills channel 0 alone.
        reader->read (&buffer, 0, numSamples, position, true, numChannels > 1);
        return;
    }

    // The caller must keep position plus numSamples within length, and the position is narrowed to
    // int for copyFrom.
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, demo, ch, static_cast<int> (position), numSamples);
}
