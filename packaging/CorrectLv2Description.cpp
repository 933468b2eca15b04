// SPDX-License-Identifier: GPL-3.0-or-later
// Rewrites BUNDLE/dsp.ttl and BUNDLE/manifest.ttl, as JUCE's LV2 wrapper wrote
// them, with the corrections of Lv2Description. Run after the framework's
// manifest helper and before the factory presets join the manifest.

#include "Lv2Description.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
// Replaces the file's text with what the correction makes of it; a file the
// correction leaves as it is is not written at all.
bool rewrite (const std::string& path, const std::function<std::string (const std::string&)>& correction)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
    {
        std::fprintf (stderr, "correct-lv2-description: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();

    try
    {
        const auto corrected = correction (text.str());
        if (corrected == text.str())
            return true;

        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out << corrected;
        out.close();
        if (! out)
        {
            std::fprintf (stderr, "correct-lv2-description: cannot write %s\n", path.c_str());
            return false;
        }
    }
    catch (const Lv2Description::UnexpectedText& e)
    {
        std::fprintf (stderr, "correct-lv2-description: %s: %s\n", path.c_str(), e.what());
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: correct-lv2-description BUNDLE_DIR LICENSE_IRI\n");
        return 2;
    }

    const std::string bundle = argv[1];
    const std::string licenseIri = argv[2];

    const bool described = rewrite (bundle + "/dsp.ttl", [&] (const std::string& text)
                                    { return Lv2Description::correct (text, licenseIri); });
    const bool listed = rewrite (bundle + "/manifest.ttl", Lv2Description::withoutProgramPresets);
    return described && listed ? 0 : 1;
}
