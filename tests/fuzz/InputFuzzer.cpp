// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's input path on any bytes: InputReader opens them through the
// framework's WAV, AIFF, FLAC and Ogg Vorbis readers and reads them as a
// render does, block by block, at most maxFrames. The block size follows from
// the input's length, so that every input stays a file as it is.
//
// Nothing may crash or trip a sanitizer; no read returns more than it was
// asked for or goes past the length the header claims; once a read returns
// nothing, so does the next; the reader says the data ended early exactly
// when it stopped short of the claim.

#include "FuzzSupport.h"
#include "InputReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
using namespace kelvo::fuzz;

// A few bytes of FLAC or Vorbis can decode to millions of frames.
constexpr juce::int64 maxFrames = 1 << 16;
constexpr std::array<int, 4> blockSizes { 1, 100, 512, 4096 };
} // namespace

// JUCE's WAV and AIFF readers allocate what a metadata chunk's header claims,
// up to 4 GB, before they read it: untouched zero pages, but over libFuzzer's
// default malloc limit. The limit goes first, so one given on the command line
// still wins.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    static char mallocLimit[] = "-malloc_limit_mb=4200";
    static std::vector<char*> args;
    args.assign (*argv, *argv + *argc);
    args.insert (args.begin() + 1, mallocLimit);
    args.push_back (nullptr);
    *argc = static_cast<int> (args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto input = InputReader::open (std::make_unique<juce::MemoryInputStream> (data, size, false));

    // The renderer refuses anything but mono and stereo before it reads.
    if (input == nullptr || (input->numChannels() != 1 && input->numChannels() != 2))
        return 0;

    const int blockSize = blockSizes[size % blockSizes.size()];
    juce::AudioBuffer<float> buffer (input->numChannels(), blockSize);
    const auto claimed = input->claimedLength();
    juce::int64 total = 0;

    for (int got = blockSize; total < maxFrames;)
    {
        got = input->read (buffer, blockSize);
        require (got >= 0 && got <= blockSize, [&] { return "a read of " + juce::String (blockSize) + " gave " + juce::String (got); });
        total += got;
        require (total <= claimed && total == input->position(),
                 [&] { return juce::String (total) + " frames read of " + juce::String (claimed) + " claimed, position "
                              + juce::String (input->position()); });

        if (got == 0)
        {
            require (input->read (buffer, blockSize) == 0, [] { return "frames after the end"; });
            require (input->endedEarly() == (total < claimed),
                     [&] { return "ended early: " + juce::String (input->endedEarly() ? "yes" : "no") + " after "
                                  + juce::String (total) + " of " + juce::String (claimed); });
            break;
        }
    }

    return 0;
}
