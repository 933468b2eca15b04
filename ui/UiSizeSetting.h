// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

// The editor's size as the user chose it, a percentage of its 520 x 540
// layout. It belongs to the user, not to a project: it is kept in a settings
// file in the user's folder (on Linux ~/.config/QuorvelAudio/Kelvo Engine/),
// read by every new window of every instance, never saved in the state.
namespace UiSizeSetting
{
inline constexpr std::array<int, 5> choices { 100, 125, 150, 175, 200 };
inline constexpr int defaultPercent = 100;

juce::File file();

// The saved choice; 100 when there is none, the file is damaged or the value
// is not one of the choices. Reading never writes the file.
int load();

// Keeps a choice; false when it is not one or the file cannot be written.
bool save (int percent);
} // namespace UiSizeSetting
