// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchedInputStream.h"

WatchedInputStream::WatchedInputStream (std::unique_ptr<juce::InputStream> s) noexcept : source (std::move (s)) {}

WatchedInputStream::Events WatchedInputStream::takeEvents() noexcept
{
    // Returns the flags gathered so far and resets them all to false in one step, so each call
    // reports only what happened since the previous one.
    return std::exchange (events, {});
}

juce::int64 WatchedInputStream::getTotalLength()
{
    events.touched = true;
    return source->getTotalLength();
}

bool WatchedInputStream::isExhausted()
{
    events.touched = true;
    const bool exhausted = source->isExhausted();
    // Once set, ranOut stays set until takeEvents, even if the stream later reports more data.
    events.ranOut = events.ranOut || exhausted;
    return exhausted;
}

int WatchedInputStream::read (void* destBuffer, int maxBytesToRead)
{
    events.touched = true;
    const int got = source->read (destBuffer, maxBytesToRead);
    // A request for zero bytes or fewer never counts as short. Asking for 4096 bytes and getting
    // 100 is a short read; getting 0 or a negative count also marks the stream as run out.
    if (maxBytesToRead > 0 && got < maxBytesToRead)
    {
        events.shortRead = true;
        events.ranOut = events.ranOut || got <= 0;
    }
    return got;
}

juce::int64 WatchedInputStream::getPosition()
{
    events.touched = true;
    return source->getPosition();
}

bool WatchedInputStream::setPosition (juce::int64 newPosition)
{
    events.touched = true;
    return source->setPosition (newPosition);
}
