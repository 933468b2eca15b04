// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-presets: writes the factory presets in the plug-in formats' own files,
// at build time. --lv2 BUNDLE adds presets.ttl to a built LV2 bundle and lists
// it in the manifest; --vst3 FOLDER writes one NAME.vstpreset per preset;
// --names prints the presets' names, one a line.

#include "FactoryPresetLibrary.h"
#include "Lv2PresetDescription.h"
#include "Vst3PresetFile.h"

#include <cstdio>

namespace
{
constexpr const char* usage = "usage: kelvo-presets --lv2 BUNDLE | --vst3 FOLDER | --names\n";

// The errors this tool reports itself: main prints them and exits with 1. Any other exception is
// not caught here.
struct ToolError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// replaceWithData replaces the whole file. A failure becomes a ToolError that names the full path.
void write (const juce::File& file, const void* data, size_t size)
{
    if (! file.replaceWithData (data, size))
        throw ToolError ("cannot write " + file.getFullPathName().toStdString());
}

void writeLv2 (const juce::File& bundle)
{
    // The bundle has to be built already. Without its manifest there is nothing to add the presets
    // to.
    const auto manifestFile = bundle.getChildFile ("manifest.ttl");
    if (! manifestFile.existsAsFile())
        throw ToolError ("no manifest.ttl in " + bundle.getFullPathName().toStdString());

    Lv2PresetDescription description (KELVO_LV2_URI);
    for (const auto& preset : FactoryPresets::all)
        description.add (preset.name, preset.purpose, FactoryPresetLibrary::state (preset));

    const auto ttl = description.presetsTtl();
    // presets.ttl is written before the manifest is touched. If this write fails, the manifest
    // stays as it was and never lists a file that is absent.
    write (bundle.getChildFile (Lv2PresetDescription::presetsFileName), ttl.toRawUTF8(), ttl.getNumBytesAsUTF8());

    // The existing manifest text goes in and comes back with the preset entries, then replaces the
    // file.
    const auto manifest = description.withManifestEntries (manifestFile.loadFileAsString());
    write (manifestFile, manifest.toRawUTF8(), manifest.getNumBytesAsUTF8());
}

void writeVst3 (const juce::File& folder)
{
    // Creating the folder also succeeds when it already exists, so rerunning into the same folder
    // overwrites the files.
    if (! folder.createDirectory())
        throw ToolError ("cannot create " + folder.getFullPathName().toStdString());

    // The class ID depends only on the two codes, so it is built once and shared by every file.
    const auto classId = Vst3PresetFile::componentClassId (KELVO_MANUFACTURER_CODE, KELVO_PLUGIN_CODE);
    for (const auto& preset : FactoryPresets::all)
    {
        const auto component = Vst3PresetFile::componentState (FactoryPresetLibrary::state (preset));
        const auto file = Vst3PresetFile::create (classId, component);
        // Each file is named after its preset, so presets with the same name would overwrite one
        // another.
        write (folder.getChildFile (juce::String (preset.name) + ".vstpreset"), file.getData(), file.getSize());
    }
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // --names takes no further argument and writes nothing. It exits with 0 before the usage
    // check.
    if (argc == 2 && std::strcmp (argv[1], "--names") == 0)
    {
        for (const auto& preset : FactoryPresets::all)
            std::printf ("%s\n", preset.name);
        return 0;
    }

    // Anything but exactly a flag and one path gets the usage text and exit code 2.
    if (argc != 3 || (std::strcmp (argv[1], "--lv2") != 0 && std::strcmp (argv[1], "--vst3") != 0))
    {
        std::fputs (usage, stderr);
        return 2;
    }

    // A relative path is taken from the working directory. An absolute one is used as it stands.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    try
    {
        if (std::strcmp (argv[1], "--lv2") == 0)
            writeLv2 (target);
        else
            writeVst3 (target);
    }
    catch (const ToolError& e)
    {
        std::fprintf (stderr, "kelvo-presets: %s\n", e.what());
        return 1;
    }

    // The count is the size of the preset table, the same for both formats.
    std::printf ("kelvo-presets: %d presets written to %s\n", static_cast<int> (std::size (FactoryPresets::all)),
                 target.getFullPathName().toRawUTF8());
    return 0;
}
