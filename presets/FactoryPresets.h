// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ParameterTable.h"

#include <array>
#include <utility>

// The factory presets: the one place they are written. The LV2 presets, the
// .vstpreset files and kelvo-render's --preset are all made from this table
// at build time. Each row is a complete setting: the eleven parameters in
// their own units (choices by index) and the GAIN MATCH switch.
namespace FactoryPresets
{
struct Preset
{
    const char* name;
    const char* purpose;

    float inputGain, outputGain, mix, oversampling;
    float impact, tone, focus, range, impactFreq, toneFreq;
    float audition;
    bool gainMatch;

    // (parameter ID, plain value) in the parameter layout's order.
    std::array<std::pair<const char*, float>, ParameterLayout::numParameters> settings() const noexcept
    {
        namespace IDs = ParameterLayout::IDs;
        return { { { IDs::inputGain, inputGain }, { IDs::outputGain, outputGain }, { IDs::mix, mix },
                   { IDs::oversampling, oversampling }, { IDs::impact, impact }, { IDs::tone, tone },
                   { IDs::focus, focus }, { IDs::range, range }, { IDs::impactFreq, impactFreq },
                   { IDs::toneFreq, toneFreq }, { IDs::audition, audition } } };
    }
};

// clang-format off
inline constexpr Preset all[] = {
//    name                 purpose
//      in    out   mix    os  impact  tone   focus x-over impFreq toneFreq audition gainMatch
    { "Kick Punch",        "More beater and click on a kick that sits too soft in the mix",
        0.0f, 0.0f, 100.0f, 0,  60.0f,   0.0f, 60.0f, 120.0f, 60.0f, 100.0f, 0, true },
    { "Kick Tail Tamer",   "Shorter kick: the hit stays, the boomy tail drops",
        0.0f, 0.0f, 100.0f, 0,  10.0f, -75.0f, 40.0f, 220.0f, 55.0f,  70.0f, 0, true },
    { "Tight Bass",        "Bass that stays put: less sustain under each note, the pluck kept",
        0.0f, 0.0f, 100.0f, 0,  20.0f, -60.0f, 40.0f, 220.0f, 80.0f, 110.0f, 0, true },
    { "Soft Bass Attack",  "Rounds off clacky picked or slapped bass attacks and keeps the body",
        0.0f, 0.0f, 100.0f, 0, -80.0f,  10.0f, 70.0f, 240.0f, 90.0f, 120.0f, 0, true },
    { "Drum Bus Thump",    "More weight on a drum bus, blended in parallel and allowed to get louder",
        0.0f, 0.0f,  70.0f, 0,  45.0f,  15.0f, 50.0f, 140.0f, 65.0f,  90.0f, 0, false },
    { "Long 808",          "Longer, fuller 808 body without a louder hit",
        0.0f, 0.0f, 100.0f, 0,   0.0f,  60.0f, 40.0f, 100.0f, 50.0f,  55.0f, 0, true },
};
// clang-format on
} // namespace FactoryPresets
