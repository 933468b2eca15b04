// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputReader.h"

#include "WatchedInputStream.h"

#include <algorithm>

namespace
{
// Well beyond the reservoir any of the framework's readers decodes ahead of
// what it was asked for (the Ogg Vorbis reader's holds 4096 frames).
constexpr int maxHeldFrames = 16384;

// The WAV and AIFF readers copy a file's bytes through a buffer this large.
constexpr unsigned int pcmCopyBufferBytes = 480 * 3 * 4;

// The frames up to and including the last one with a sample that is not zero.
int framesBeforeSilence (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int i = numSamples; i > 0; --i)
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            if (buffer.getSample (ch, i - 1) != 0.0f)
                return i;
    return 0;
}
} // namespace

std::unique_ptr<InputReader> InputReader::open (std::unique_ptr<juce::InputStream> stream)
{
    if (stream == nullptr)
        return nullptr;

    auto watched = std::make_unique<WatchedInputStream> (std::move (stream));
    auto& watch = *watched;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (watched)));
    if (reader == nullptr || ! readable (*reader))
        return nullptr;

    watch.takeEvents(); // what reading the header asked
    return std::make_unique<InputReader> (Key(), std::move (reader), watch);
}

InputReader::InputReader (Key, std::unique_ptr<juce::AudioFormatReader> r, WatchedInputStream& w)
    : reader (std::move (r)),
      watch (w),
      ending (endingOf (*reader)),
      claimed (std::max<juce::int64> (reader->lengthInSamples, 0)),
      end (claimed)
{
}

InputReader::~InputReader() = default;

InputReader::Ending InputReader::endingOf (const juce::AudioFormatReader& reader)
{
    const auto& name = reader.getFormatName();
    if (name == juce::WavAudioFormat().getFormatName() || name == juce::AiffAudioFormat().getFormatName())
        return Ending::shortRead;
    if (name == juce::FlacAudioFormat().getFormatName())
        return Ending::decoderStops;
    return Ending::reservoirPads;
}

// The WAV and AIFF readers take any sample size a header gives, but convert
// only 8, 16, 24 and 32 bits: others leave the buffer as it was, a frame of
// less than a byte divides by zero, and a frame larger than their copy buffer
// loops for ever.
bool InputReader::readable (const juce::AudioFormatReader& reader)
{
    if (endingOf (reader) != Ending::shortRead)
        return true;

    const auto bits = reader.bitsPerSample;
    return (bits == 8 || bits == 16 || bits == 24 || bits == 32) && reader.numChannels > 0
           && reader.numChannels <= pcmCopyBufferBytes / (bits / 8);
}

int InputReader::read (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto wanted = static_cast<int> (std::min<juce::int64> (numSamples, end - done));
    if (wanted <= 0)
        return 0;

    const int got = held.getNumSamples() > 0 ? takeHeld (buffer, wanted) : readFile (buffer, wanted);
    done += got;
    return got;
}

int InputReader::readFile (juce::AudioBuffer<float>& buffer, int numSamples)
{
    reader->read (&buffer, 0, numSamples, done, true, numChannels() > 1);
    const auto events = watch.takeEvents();

    if (ending == Ending::shortRead && events.shortRead)
        end = firstIncompleteFrame (numSamples);
    else if (ending == Ending::decoderStops && events.ranOut)
        end = done + framesBeforeSilence (buffer, numSamples);
    else if (ending == Ending::reservoirPads && events.ranOut)
        end = endWithinReservoir (buffer, numSamples);

    return static_cast<int> (std::min<juce::int64> (numSamples, end - done));
}

int InputReader::takeHeld (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto offset = static_cast<int> (done - heldFrom);
    for (int ch = 0; ch < numChannels(); ++ch)
        buffer.copyFrom (ch, 0, held, ch, offset, numSamples);
    return numSamples;
}

void InputReader::readFrame (juce::int64 index)
{
    // Sized here, not when the file opens: a header may claim any number of
    // channels, and the renderer refuses all but one or two before it reads.
    frame.setSize (numChannels(), 1, false, false, true);
    reader->read (&frame, 0, 1, index, true, numChannels() > 1);
}

// The frames before this block were whole and its last one is not (the bytes
// run out at the end): halve the range between until the first frame whose
// read comes up short.
juce::int64 InputReader::firstIncompleteFrame (int numSamples)
{
    auto whole = done, broken = done + numSamples - 1;
    while (whole < broken)
    {
        const auto middle = whole + (broken - whole) / 2;
        readFrame (middle);
        if (watch.takeEvents().shortRead)
            broken = middle;
        else
            whole = middle + 1;
    }
    return broken;
}

// The decoder met the end of the stream while filling a reservoir that may
// reach past this block. Its frames come one at a time for as long as the
// reader answers from the reservoir; once it goes back to the stream, the
// frame it returns is not the file's. Reaching the claimed length that way
// means the file is whole; else its data ends after the last frame that is
// not silent, which is all the padding lets one tell.
juce::int64 InputReader::endWithinReservoir (const juce::AudioBuffer<float>& block, int numSamples)
{
    heldFrom = done + numSamples;
    const auto room = static_cast<int> (std::min<juce::int64> (maxHeldFrames, claimed - heldFrom));
    held.setSize (numChannels(), room);

    int count = 0;
    for (; count < room; ++count)
    {
        readFrame (heldFrom + count);
        if (watch.takeEvents().touched)
            break;
        for (int ch = 0; ch < numChannels(); ++ch)
            held.setSample (ch, count, frame.getSample (ch, 0));
    }
    held.setSize (numChannels(), count, true, false, true);

    if (heldFrom + count == claimed)
        return claimed;
    if (const int inReservoir = framesBeforeSilence (held, count); inReservoir > 0)
        return heldFrom + inReservoir;
    return done + framesBeforeSilence (block, numSamples);
}
