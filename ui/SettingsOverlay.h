// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessibleControls.h"
#include "ControlKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A full-window layer that dims the editor and shows a panel with the
// oversampling choice, the window's size, a reset of all parameters and the
// product's credits. It knows no processor: the owner binds the box and wires
// the callbacks.
class SettingsOverlay : public juce::Component
{
public:
    SettingsOverlay();

    TitledComboBox oversamplingBox;
    juce::TextButton resetAllButton { "Reset All Parameters" };
    juce::TextButton closeButton;
    juce::Label oversamplingLabel;
    juce::Label uiSizeLabel;
    TitledComboBox uiSizeBox; // one item per size, its ID the percentage

    std::function<void()> onClose;    // after the overlay has hidden itself
    std::function<void()> onResetAll; // "Reset All Parameters" pressed
    std::function<void (int percent)> onUiSizeChosen;

    // Shows a size as chosen, without calling onUiSizeChosen.
    void showUiSize (int percent);

    // For a keyboard user who opened the overlay: focus on its first control.
    void focusFirstControl();

    // Escape closes it.
    bool keyPressed (const juce::KeyPress&) override;

    // A press outside the panel hides the overlay.
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The panel in the overlay's own coordinates: centred across, and down
    // from where it stood before the UI Size row made it one row taller.
    juce::Rectangle<int> getPanelBounds() const noexcept;

    static constexpr int rowStep = 30; // from one setting's row to the next
    static constexpr int panelWidth = 320;
    static constexpr int panelHeight = 280 + rowStep;

private:
    void close();

    ControlKeys controlKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};
