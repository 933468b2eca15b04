#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A gear icon that reports a press of any mouse button. It brightens while the
// mouse is over it.
class GearButton : public juce::Component
{
public:
    GearButton() = default;

    std::function<void()> onClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The icon in either state, so it can be drawn without a mouse.
    void paintGear (juce::Graphics&, bool hovered) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GearButton)
};
