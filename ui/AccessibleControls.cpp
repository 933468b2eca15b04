// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleControls.h"

namespace
{
// Presents a button as a toggle. Both the press action and the toggle action go through
// triggerClick, the same path a click takes.
class ToggleHandler final : public juce::AccessibilityHandler
{
public:
    explicit ToggleHandler (juce::Button& b)
        : juce::AccessibilityHandler (b, juce::AccessibilityRole::toggleButton,
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, [&b] { b.triggerClick(); })
                                          .addAction (juce::AccessibilityActionType::toggle, [&b] { b.triggerClick(); })),
          button (b)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Every button handled here is checkable, and it is marked checked only while its toggle
        // state is on, so "off" is announced rather than left unstated.
        const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

    juce::String getTitle() const override
    {
        // A button without a title is named by its visible text.
        return button.getTitle().isNotEmpty() ? button.getTitle() : button.getButtonText();
    }

private:
    juce::Button& button;
};

// The press action opens the popup. The value interface supplies the selected text, while the name
// comes from the base handler.
class ComboBoxHandler final : public juce::AccessibilityHandler
{
public:
    explicit ComboBoxHandler (juce::ComboBox& b)
        : juce::AccessibilityHandler (b, juce::AccessibilityRole::comboBox,
                                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.showPopup(); }),
                                      { std::make_unique<SelectedText> (b) })
    {
    }

private:
    class SelectedText final : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit SelectedText (juce::ComboBox& b) : box (b) {}

        // Read-only, and setValueAsString does nothing, so the selection changes only through the
        // popup.
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return box.getText(); }
        void setValueAsString (const juce::String&) override {}

    private:
        juce::ComboBox& box;
    };
};
} // namespace

// Each handler keeps a reference to this control.
std::unique_ptr<juce::AccessibilityHandler> ToggleTextButton::createAccessibilityHandler()
{
    return std::make_unique<ToggleHandler> (*this);
}

std::unique_ptr<juce::AccessibilityHandler> TitledComboBox::createAccessibilityHandler()
{
    return std::make_unique<ComboBoxHandler> (*this);
}
