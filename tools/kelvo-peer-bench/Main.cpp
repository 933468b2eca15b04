// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-peer-bench: the built LV2 of Kelvo Engine and Calf's Transient
// Designer LV2 (Debian package calf-plugins), both loaded through JUCE's LV2
// hosting as a DAW would load them, timed on the same programme at host
// blocks of 32, 128, 512 and 2048 samples. Kelvo runs at impact 60, tone -40,
// focus 70; the peer at its defaults. Prints ns per stereo frame for each and
// their ratio.
//
//   kelvo-peer-bench

#include "HostedTiming.h"

#include "BenchProgramme.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace
{
constexpr const char* peerUri = "http://calf.sourceforge.net/plugins/TransientDesigner";
constexpr int blockSizes[] = { 32, 128, 512, 2048 };

// Kelvo's setting as normalised values: each range is linear, impact and tone
// from -100 to 100 %, focus from 0 to 100 %.
struct Assignment
{
    const char* name;
    float normalised;
};

constexpr Assignment kelvoSetting[] = { { "Impact", 0.8f }, { "Tone", 0.3f }, { "Focus", 0.7f } };

// JUCE's LV2 hosting looks for bundles in ~/.lv2 and the system folders
// only, so HOME becomes a temporary folder holding a link to the built
// bundle; the peer is found in the system folder.
class Lv2Home
{
public:
    explicit Lv2Home (const juce::File& bundle)
    {
        const auto lv2 = home.getFile().getChildFile (".lv2");
        lv2.createDirectory();
        bundle.createSymbolicLink (lv2.getChildFile (bundle.getFileName()), true);
        setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    }

    // The link goes, never what it points to.
    ~Lv2Home() { home.getFile().deleteRecursively(); }

    Lv2Home (const Lv2Home&) = delete;
    Lv2Home& operator= (const Lv2Home&) = delete;

private:
    juce::TemporaryFile home;
};

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& lv2, juce::AudioPluginFormatManager& manager,
                                                 const juce::String& uri, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> types;
    lv2.findAllTypesForFile (types, uri);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = manager.createPluginInstance (*types[0], BenchProgramme::sampleRate, blockSize, error);
    if (instance == nullptr)
        throw std::runtime_error ("could not load " + uri.toStdString() + ": " + error.toStdString());
    return instance;
}

void assign (juce::AudioPluginInstance& plugin, const Assignment& assignment)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == assignment.name)
        {
            p->setValueNotifyingHost (assignment.normalised);
            return;
        }
    throw std::runtime_error (std::string ("Kelvo Engine has no parameter named ") + assignment.name);
}

int run()
{
    const juce::File bundle (KELVO_LV2_BUNDLE);
    if (! bundle.isDirectory())
        throw std::runtime_error ("Kelvo Engine's LV2 is not built: " + bundle.getFullPathName().toStdString());

    const Lv2Home lv2Home (bundle);

    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    juce::AudioPluginFormat* lv2 = nullptr;
    for (auto* format : manager.getFormats())
        if (format->getName() == "LV2")
            lv2 = format;
    if (lv2 == nullptr)
        throw std::runtime_error ("this build hosts no LV2");

    auto peer = load (*lv2, manager, peerUri, blockSizes[0]);
    if (peer == nullptr)
    {
        std::fprintf (stderr, "kelvo-peer-bench: Calf's Transient Designer LV2 is not installed (Debian package calf-plugins)\n");
        return 1;
    }

    auto kelvo = load (*lv2, manager, KELVO_LV2_URI, blockSizes[0]);
    if (kelvo == nullptr)
        throw std::runtime_error ("Kelvo Engine's LV2 does not load from " + bundle.getFullPathName().toStdString());

    for (const auto& assignment : kelvoSetting)
        assign (*kelvo, assignment);

    std::printf ("%6s %14s %14s %12s\n", "block", "kelvo ns/fr", "peer ns/fr", "kelvo/peer");
    for (const int blockSize : blockSizes)
    {
        // Timed in turn at each size, so drifts of the machine's speed touch both.
        const auto kelvoNs = HostedTiming::nsPerFrame (*kelvo, blockSize);
        const auto peerNs = HostedTiming::nsPerFrame (*peer, blockSize);
        std::printf ("%6d %14.2f %14.2f %11.2fx\n", blockSize, kelvoNs, peerNs, kelvoNs / peerNs);
        std::fflush (stdout);
    }

    std::printf ("\nKelvo Engine at");
    for (const auto& assignment : kelvoSetting)
        for (auto* p : kelvo->getParameters())
            if (p->getName (100) == assignment.name)
                std::printf (" %s %s", assignment.name, p->getCurrentValueAsText().toRawUTF8());
    std::printf ("; %s at its defaults\n", peer->getName().toRawUTF8());
    return 0;
}
} // namespace

int main (int argc, char**)
{
    if (argc != 1)
    {
        std::fprintf (stderr, "usage: kelvo-peer-bench\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        return run();
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "kelvo-peer-bench: %s\n", e.what());
        return 1;
    }
}
