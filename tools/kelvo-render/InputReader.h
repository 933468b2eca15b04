// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class WatchedInputStream;

// An audio file as the framework's readers decode it, from the start and in
// order, up to where its data really ends. A header may claim more than the
// file holds (a truncated download, a damaged or never finished header); the
// readers then make up silence for as long as the claim, hours of it.
class InputReader
{
    // Only open() makes one.
    struct Key
    {
        explicit Key() = default;
    };

public:
    // Null when none of the framework's formats (WAV, AIFF, FLAC, Ogg Vorbis)
    // takes the data, whatever the file is called, or when its reader could
    // not read the samples the header describes.
    static std::unique_ptr<InputReader> open (std::unique_ptr<juce::InputStream> stream);

    InputReader (Key, std::unique_ptr<juce::AudioFormatReader> reader, WatchedInputStream& watch);
    ~InputReader();

    double sampleRate() const noexcept { return reader->sampleRate; }
    int numChannels() const noexcept { return static_cast<int> (reader->numChannels); }
    // The length the header claims, in frames.
    juce::int64 claimedLength() const noexcept { return claimed; }
    // Frames handed out so far.
    juce::int64 position() const noexcept { return done; }
    // True once the data is known to end before the claimed length.
    bool endedEarly() const noexcept { return end < claimed; }

    // Reads the next frames into the start of buffer, which has numChannels()
    // channels and room for numSamples. Returns how many are the file's own:
    // fewer than asked only where its data ends, and 0 from then on.
    int read (juce::AudioBuffer<float>& buffer, int numSamples);

private:
    // How this format's reader shows that the data has run out.
    enum class Ending
    {
        // WAV, AIFF: each read fetches its frames' bytes where they lie and
        // zero-fills what the stream lacks. A frame can be read again at no cost.
        shortRead,
        // FLAC: libFLAC asks whether the stream is exhausted, stops decoding,
        // and the reader zero-fills the rest of the request.
        decoderStops,
        // Ogg Vorbis (and anything else): the reader decodes a reservoir of
        // frames ahead and zero-pads it where vorbisfile meets the stream's end.
        reservoirPads
    };

    static Ending endingOf (const juce::AudioFormatReader& reader);
    static bool readable (const juce::AudioFormatReader& reader);

    int readFile (juce::AudioBuffer<float>& buffer, int numSamples);
    int takeHeld (juce::AudioBuffer<float>& buffer, int numSamples);
    void readFrame (juce::int64 index);
    juce::int64 firstIncompleteFrame (int numSamples);
    juce::int64 endWithinReservoir (const juce::AudioBuffer<float>& block, int numSamples);

    std::unique_ptr<juce::AudioFormatReader> reader;
    WatchedInputStream& watch;
    const Ending ending;
    const juce::int64 claimed;
    juce::int64 end;
    juce::int64 done = 0;

    juce::AudioBuffer<float> frame;
    // Frames read past a block while looking for the end, handed out next.
    juce::AudioBuffer<float> held;
    juce::int64 heldFrom = 0;
};
