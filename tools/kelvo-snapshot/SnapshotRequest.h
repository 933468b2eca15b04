// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class KelvoEngineProcessor;

// What kelvo-snapshot was asked for on its command line:
//   OUT.png [--set ID=VALUE]... [--overlay] [--scale S] [--activity IN.wav | --activity-demo]
//   OUT.png --icon SIZE
struct SnapshotRequest
{
    static constexpr float maxScale = 4.0f;

    juce::File output;
    juce::StringArray assignments; // "ID=VALUE", in the order given
    bool showOverlay = false;
    float scale = 1.0f; // the picture is 520 x 540 times this
    std::optional<int> iconSize; // the app icon instead of the editor

    // Audio to run through the processor before the picture is taken.
    juce::File activityInput;
    bool activityDemo = false;

    bool runsAudio() const noexcept { return activityDemo || activityInput != juce::File(); }

    // The request, or nothing with a one-line reason in `error`.
    static std::optional<SnapshotRequest> parse (const juce::StringArray& args, juce::String& error);

    // Sets every parameter asked for, or none: returns a one-line reason on
    // the first unknown ID or unusable value, else an empty string.
    juce::String applyTo (KelvoEngineProcessor&) const;
};
