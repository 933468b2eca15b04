// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A gear icon that reports a press of any mouse button, or of Return or Space
// while it has keyboard focus; screen readers know it as the button
// "Settings". It brightens while the mouse is over it.
class GearButton : public juce::Component
{
public:
    GearButton();

    std::function<void()> onClick;

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The icon in either state, so it can be drawn without a mouse.
    void paintGear (juce::Graphics&, bool hovered) const;

private:
    void press();

    juce::Path gearPath; // the toothed outline for the current size, rebuilt on resizing

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GearButton)
};
