// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace juce
{
// JUCE's own message pump on Linux; dispatches one message from the queue.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kelvo::test
{
// Runs every message already posted to the message queue.
inline void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace kelvo::test
