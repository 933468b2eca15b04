// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The factory presets in an LV2 bundle: presets.ttl with each preset's state
// in the form JUCE's LV2 client reads back, and the manifest entries that
// point hosts at it.
class Lv2PresetDescription
{
public:
    explicit Lv2PresetDescription (juce::String pluginUri);

    void add (const juce::String& name, const juce::String& comment, const juce::MemoryBlock& pluginState);

    juce::String presetsTtl() const;

    // The manifest with these presets' entries at its end, replacing any an
    // earlier run appended.
    juce::String withManifestEntries (const juce::String& manifest) const;

    static constexpr const char* presetsFileName = "presets.ttl";

private:
    struct Entry
    {
        juce::String uri, name, comment, stateBase64;
    };

    juce::String pluginUri;
    std::vector<Entry> entries;
};
