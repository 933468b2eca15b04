// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ParameterLayout
{
// Builds the parameters of the table in host index order; called once per
// processor.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace ParameterLayout
