// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class KelvoEngineProcessor;

// Gives the processor as many inputs and outputs as the audio a tool runs
// through it has channels; throws std::runtime_error with a one-line reason
// unless that is one or two.
void setChannelLayout (KelvoEngineProcessor&, int numChannels);
