// SPDX-License-Identifier: GPL-3.0-or-later
// Rewrites BUNDLE/dsp.ttl, as JUCE's LV2 wrapper wrote it, with the
// corrections of Lv2Description. Run after the framework's manifest helper.

#include "Lv2Description.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: correct-lv2-description BUNDLE_DIR LICENSE_IRI\n");
        return 2;
    }

    const std::string path = std::string (argv[1]) + "/dsp.ttl";
    std::ifstream in (path, std::ios::binary);
    if (! in)
    {
        std::fprintf (stderr, "correct-lv2-description: cannot read %s\n", path.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();

    try
    {
        const auto corrected = Lv2Description::correct (text.str(), argv[2]);
        if (corrected == text.str())
            return 0;

        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out << corrected;
        out.close();
        if (! out)
        {
            std::fprintf (stderr, "correct-lv2-description: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    catch (const Lv2Description::UnexpectedText& e)
    {
        std::fprintf (stderr, "correct-lv2-description: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
    return 0;
}
