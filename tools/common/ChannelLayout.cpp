// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelLayout.h"

#include "KelvoEngineProcessor.h"

#include <stdexcept>

void setChannelLayout (KelvoEngineProcessor& processor, int numChannels)
{
    // Zero, three or more channels throw before the processor is touched, so a failed call leaves
    // its layout as it was.
    if (numChannels != 1 && numChannels != 2)
        throw std::runtime_error ("the input has " + std::to_string (numChannels)
                                  + " channels; Kelvo Engine takes mono or stereo");

    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // One input bus and one output bus with the same set: mono in gives mono out.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
}
