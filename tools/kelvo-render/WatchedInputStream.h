// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Passes every call on to the stream it owns and notes what a reader asked of
// it. The framework's audio readers tell their caller nothing when the data
// runs out before their header said it would (they hand out silence instead),
// but each of them has to come to the stream for the bytes that are not there.
class WatchedInputStream : public juce::InputStream
{
public:
    struct Events
    {
        bool touched = false;   // any call at all
        bool shortRead = false; // a read got fewer bytes than it asked for
        bool ranOut = false;    // a read got none, or the stream said it was exhausted
    };

    explicit WatchedInputStream (std::unique_ptr<juce::InputStream> source) noexcept;

    // What happened since the last call; forgets it.
    Events takeEvents() noexcept;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> source;
    Events events;
};
