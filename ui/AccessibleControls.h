// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Two stock controls as screen readers should present them. The framework
// announces a text button that toggles as a plain button, and a combo box
// by its selected text alone; these report a toggle with its on/off state,
// and a combo box by its title with the selected text as its value.

class ToggleTextButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

class TitledComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
