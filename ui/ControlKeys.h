// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keys for the editor's controls, on top of what each does by itself: a
// focused knob moves one step with the arrow keys and ten with Page Up and
// Page Down, and Home returns it to its default, each change one complete
// host gesture; Space presses a focused button, as Return already does.
class ControlKeys final : public juce::KeyListener
{
public:
    static constexpr int pageSteps = 10;

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

private:
    static bool moveKnob (juce::Slider& knob, const juce::KeyPress& key);
};
