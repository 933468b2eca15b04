// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiSizeSetting.h"

#include <algorithm>

namespace UiSizeSetting
{
namespace
{
// Name of the single entry that load and save share in the settings file.
constexpr const char* key = "uiSize";

bool isChoice (int percent) noexcept
{
    return std::find (choices.begin(), choices.end(), percent) != choices.end();
}

juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Kelvo Engine";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = -1; // written only when asked, never on the way out
    return o;
}
} // namespace

juce::File file()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("QuorvelAudio")
        .getChildFile ("Kelvo Engine")
        .getChildFile ("UI.settings");
}

int load()
{
    const juce::PropertiesFile settings (file(), options());
    const auto text = settings.getValue (key).trim();

    // Only the exact text of a choice counts: "150.5" or "150 %" is damage.
    const int percent = text.getIntValue();
    // A worked case: "150" gives 150, whose text "150" matches, so 150 is returned; "150.5" also
    // gives 150, but "150" differs from "150.5", so the result is 100; an empty value gives 0, and
    // "0" differs from "", so the result is 100.
    return text == juce::String (percent) && isChoice (percent) ? percent : defaultPercent;
}

bool save (int percent)
{
    // Checked before touching the disk, so a rejected percent never creates folders.
    if (! isChoice (percent))
        return false;

    if (! file().getParentDirectory().createDirectory())
        return false;

    juce::PropertiesFile settings (file(), options());
    // The value is stored as its decimal text, which is the exact form load accepts.
    settings.setValue (key, percent);
    return settings.save();
}
} // namespace UiSizeSetting
