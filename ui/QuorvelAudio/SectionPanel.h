// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuorvelAudio
{
// A faintly lit, titled background for a group of controls. It lies above the
// controls it frames and lets every click through to them.
class SectionPanel : public juce::Component
{
public:
    SectionPanel (const juce::String& title, juce::Colour accent);
    ~SectionPanel() override;

    void paint (juce::Graphics&) override;

private:
    juce::String titleText; // upper-cased once, as it is painted
    juce::Colour accentColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionPanel)
};
} // namespace QuorvelAudio
