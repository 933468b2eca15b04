// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lv2PresetDescription.h"

namespace
{
// Everything from this line on is replaced on every run, so running again does not pile up
// duplicate entries.
constexpr const char* manifestMarker = "# Factory presets, appended after the framework writes this file.";

// The state key under which JUCE's LV2 client keeps the plug-in's blob.
juce::String stateKey (const juce::String& pluginUri) { return pluginUri + ":StateString"; }

// Lowercases and turns each character that is not a letter or digit into "-": "Punchy Kick!" gives
// "punchy-kick-", so names differing only in case or punctuation share a URI.
juce::String slug (const juce::String& name)
{
    juce::String result;
    for (const auto c : name.toLowerCase())
        result << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c) : "-");
    return result;
}

juce::String quoted (const juce::String& text)
{
    // Backslashes are escaped before quotes so the backslashes added for quotes are not doubled:
    // a"b becomes "a\"b".
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}
} // namespace

Lv2PresetDescription::Lv2PresetDescription (juce::String uri) : pluginUri (std::move (uri)) {}

void Lv2PresetDescription::add (const juce::String& name, const juce::String& comment, const juce::MemoryBlock& pluginState)
{
    // The state is kept as Base64 text, the form placed in the state string.
    entries.push_back ({ pluginUri + "/presets/" + slug (name), name, comment, pluginState.toBase64Encoding() });
}

juce::String Lv2PresetDescription::presetsTtl() const
{
    juce::String ttl;
    ttl << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";

    for (const auto& e : entries)
        ttl << "\n<" << e.uri << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
            << "\trdfs:label " << quoted (e.name) << " ;\n"
            << "\trdfs:comment " << quoted (e.comment) << " ;\n"
            << "\tstate:state [\n"
            << "\t\t<" << stateKey (pluginUri) << "> " << quoted (e.stateBase64) << "\n"
            << "\t] .\n";

    return ttl;
}

juce::String Lv2PresetDescription::withManifestEntries (const juce::String& manifest) const
{
    // Keeps the manifest up to the marker, or all of it when there is no marker; trimEnd stops
    // blank lines from accumulating across runs.
    auto result = manifest.upToFirstOccurrenceOf (manifestMarker, false, false).trimEnd();
    result << "\n\n" << manifestMarker << "\n";

    // Written with full IRIs, so these entries need no prefix declarations in the manifest;
    // seeAlso sends hosts to presets.ttl for the state.
    for (const auto& e : entries)
        result << "\n<" << e.uri << ">\n"
               << "\ta <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
               << "\t<http://lv2plug.in/ns/lv2core#appliesTo> <" << pluginUri << "> ;\n"
               << "\t<http://www.w3.org/2000/01/rdf-schema#label> " << quoted (e.name) << " ;\n"
               << "\t<http://www.w3.org/2000/01/rdf-schema#seeAlso> <" << presetsFileName << "> .\n";

    return result;
}
