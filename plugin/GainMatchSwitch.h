// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

// The GAIN MATCH switch. Not a host parameter, but saved with the state; the
// audio thread reads it once per block without a lock, and a button follows
// it by referring to its Value, which tells the message thread of every
// change, wherever it was made.
class GainMatchSwitch
{
public:
    GainMatchSwitch();

    bool isOn() const noexcept;

    // From any thread but the audio thread.
    void set (bool on);

    // For a button's toggle state, on the message thread.
    juce::Value& getValue() noexcept { return value; }

private:
    class Source;

    juce::Value value;
    Source& source;

    JUCE_DECLARE_NON_COPYABLE (GainMatchSwitch)
};
