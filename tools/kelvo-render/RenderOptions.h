// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FactoryPresets.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>

// A mistake on the command line: reported with a hint to --help, exit code 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// kelvo-render's command line.
struct RenderOptions
{
    static constexpr int defaultBlockSize = 512;
    static constexpr int maxBlockSize = 65536;

    bool help = false;
    bool listPresets = false;
    bool demo = false;
    juce::File input;
    juce::File output;
    const FactoryPresets::Preset* preset = nullptr; // the factory preset to start from
    juce::StringArray assignments; // ID=VALUE, checked against the plug-in later
    juce::File stateIn;
    juce::File stateOut;
    juce::File plot;
    int blockSize = defaultBlockSize;
    std::optional<bool> gainMatch;

    static RenderOptions parse (const juce::StringArray& args);
    static const char* usage();
};
