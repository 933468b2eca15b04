// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A full-window layer that dims the editor and shows a centred panel with the
// oversampling choice, a reset of all parameters and the product's credits.
// It knows no processor: the owner binds the box and wires the callbacks.
class SettingsOverlay : public juce::Component
{
public:
    SettingsOverlay();

    juce::ComboBox oversamplingBox;
    juce::TextButton resetAllButton { "Reset All Parameters" };
    juce::TextButton closeButton;
    juce::Label oversamplingLabel;

    std::function<void()> onClose;    // after the overlay has hidden itself
    std::function<void()> onResetAll; // "Reset All Parameters" pressed

    // A press outside the panel hides the overlay.
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The panel in the overlay's own coordinates, centred.
    juce::Rectangle<int> getPanelBounds() const noexcept;

    static constexpr int panelWidth = 320;
    static constexpr int panelHeight = 280;

private:
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};
