// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsOverlay.h"

#include "ParameterTable.h"
#include "QuorvelAudio/Theme.h"
#include "UiSizeSetting.h"

namespace Colors = QuorvelAudio::Colors;
namespace Fonts = QuorvelAudio::Fonts;

SettingsOverlay::SettingsOverlay()
{
    // Hidden until its owner shows it; close() hides it again.
    setVisible (false);
    // The overlay takes clicks on its own area, so a click beside the panel reaches mouseDown
    // instead of the controls behind it.
    setInterceptsMouseClicks (true, true);

    closeButton.setButtonText (juce::String::charToString (static_cast<juce::juce_wchar> (0x00D7)));
    // A transparent background leaves only the glyph on the panel.
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::textColourOffId, Colors::textLabel);
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);

    const auto setUpLabel = [this] (juce::Label& label, const char* text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (Fonts::button());
        label.setColour (juce::Label::textColourId, Colors::textValue);
        label.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (label);
    };
    const auto setUpBox = [this] (juce::ComboBox& box)
    {
        box.setColour (juce::ComboBox::backgroundColourId, Colors::bgInput);
        box.setColour (juce::ComboBox::textColourId, Colors::textValue);
        box.setColour (juce::ComboBox::outlineColourId, Colors::borderButton);
        box.setColour (juce::ComboBox::arrowColourId, Colors::teal);
        addAndMakeVisible (box);
    };

    setUpLabel (oversamplingLabel, "Oversampling");

    // Item IDs start at 1; the attachment maps items by index to the choices.
    const auto& choices = ParameterLayout::spec (ParameterLayout::Parameter::oversampling).choices;
    for (int i = 0; i < choices.count; ++i)
        oversamplingBox.addItem (choices.names[i], i + 1);
    // Sending no notification keeps this setup selection from reaching listeners.
    oversamplingBox.setSelectedId (1, juce::dontSendNotification);
    setUpBox (oversamplingBox);

    setUpLabel (uiSizeLabel, "UI Size");
    for (const int percent : UiSizeSetting::choices)
        uiSizeBox.addItem (juce::String (percent) + " %", percent);
    uiSizeBox.setSelectedId (UiSizeSetting::defaultPercent, juce::dontSendNotification);
    // onChange reports the chosen percentage to the owner; showUiSize sets the box without
    // notification, so echoing a size back does not call onUiSizeChosen again.
    uiSizeBox.onChange = [this]
    {
        if (onUiSizeChosen)
            onUiSizeChosen (uiSizeBox.getSelectedId());
    };
    setUpBox (uiSizeBox);

    resetAllButton.setColour (juce::TextButton::buttonColourId, Colors::bgInput);
    resetAllButton.setColour (juce::TextButton::textColourOffId, Colors::textLabel);
    resetAllButton.setColour (juce::TextButton::buttonOnColourId, Colors::teal);
    resetAllButton.setColour (juce::TextButton::textColourOnId, Colors::bgDeep);
    resetAllButton.onClick = [this]
    {
        if (onResetAll)
            onResetAll();
    };
    addAndMakeVisible (resetAllButton);

    // Named for screen readers; Tab goes round these alone while the overlay
    // is open, in reading order; a click gives no keyboard focus.
    closeButton.setTitle ("Close settings");
    oversamplingBox.setTitle ("Oversampling");
    uiSizeBox.setTitle ("UI Size");
    resetAllButton.setTitle ("Reset All Parameters");

    int position = 0;
    for (auto* control : std::initializer_list<juce::Component*> { &closeButton, &oversamplingBox, &uiSizeBox, &resetAllButton })
    {
        // Focus order runs 1 to 4 from the close button to the reset button, in reading order.
        control->setExplicitFocusOrder (++position);
        control->setWantsKeyboardFocus (true);
        // Clicking a control leaves keyboard focus where it was.
        control->setMouseClickGrabsKeyboardFocus (false);
        // Each control also passes its key presses to controlKeys.
        control->addKeyListener (&controlKeys);
    }
    // As a keyboard focus container, the overlay keeps Tab cycling among its own controls.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

void SettingsOverlay::focusFirstControl()
{
    // The close button is first in the focus order, so focus starts at the top.
    closeButton.grabKeyboardFocus();
}

bool SettingsOverlay::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they go on to the parent component.
    if (key != juce::KeyPress::escapeKey)
        return false;

    close();
    return true;
}

juce::Rectangle<int> SettingsOverlay::getPanelBounds() const noexcept
{
    // Horizontally centred; vertically centred as if the panel were rowStep shorter, so it sits
    // rowStep / 2 lower than true centre.
    return { (getWidth() - panelWidth) / 2, (getHeight() - (panelHeight - rowStep)) / 2, panelWidth, panelHeight };
}

void SettingsOverlay::showUiSize (int percent)
{
    // Without notification, showing the current size does not fire onUiSizeChosen.
    uiSizeBox.setSelectedId (percent, juce::dontSendNotification);
}

void SettingsOverlay::close()
{
    // The overlay is hidden before onClose runs, so the callback already sees it closed.
    setVisible (false);

    if (onClose)
        onClose();
}

void SettingsOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Rectangle::contains counts the left and top edges in, the right and bottom out.
    if (! getPanelBounds().contains (e.getPosition()))
        close();
}

void SettingsOverlay::resized()
{
    const auto panel = getPanelBounds();
    // at() takes offsets from the panel's top-left corner, so the layout moves with the panel when
    // the overlay is resized.
    const auto at = [panel] (int x, int y, int w, int h) { return juce::Rectangle<int> (panel.getX() + x, panel.getY() + y, w, h); };

    closeButton.setBounds (at (290, 8, 22, 22));
    oversamplingLabel.setBounds (at (24, 50, 110, 24));
    oversamplingBox.setBounds (at (140, 50, 140, 24));
    // The second row is rowStep below the first; the reset button and the painted divider shift
    // down by the same rowStep.
    uiSizeLabel.setBounds (at (24, 50 + rowStep, 110, 24));
    uiSizeBox.setBounds (at (140, 50 + rowStep, 140, 24));
    resetAllButton.setBounds (at (65, 100 + rowStep, 190, 30));
}

void SettingsOverlay::paint (juce::Graphics& g)
{
    const auto panel = getPanelBounds().toFloat();
    const float px = panel.getX();
    const float py = panel.getY();

    // The backdrop over the whole overlay is a partly opaque deep background, dimming the editor
    // behind it.
    g.fillAll (Colors::bgDeep.withAlpha (static_cast<juce::uint8> (0xB2)));

    g.setColour (Colors::bgShellTop);
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (Colors::borderShell);
    g.drawRoundedRectangle (panel, 8.0f, 1.0f);

    const auto line = [&g, px] (const juce::String& text, const juce::Font& font, juce::Colour colour, float y, float h)
    {
        // Each line spans the panel's full width and is centred in it.
        QuorvelAudio::drawText (g, text, font, colour, juce::Rectangle<float> (px, y, panelWidth, h),
                                juce::Justification::centred);
    };

    line ("SETTINGS", Fonts::label(), Colors::textTitle, py + 14.0f, 20.0f);

    // The divider sits rowStep lower than its base offset of 170, keeping it below the reset
    // button, and runs from 20 to 300 across the panel.
    constexpr float dividerOffset = 170.0f + rowStep;
    g.setColour (Colors::borderSection);
    g.drawLine (px + 20.0f, py + dividerOffset, px + 300.0f, py + dividerOffset, 1.0f);

    // The maker, product, version and credit lines stack downwards from 12 pixels below the
    // divider.
    const float t = py + dividerOffset + 12.0f;
    line ("QUORVEL AUDIO", Fonts::brand(), Colors::textBrand, t, 18.0f);
    line ("Kelvo Engine", Fonts::button(), Colors::textTitle, t + 22.0f, 16.0f);
    line ("v1.0", Fonts::version(), Colors::textMuted, t + 40.0f, 14.0f);
    line ("Designed by the Quorvel Audio team", Fonts::label(), Colors::textLabel, t + 56.0f, 14.0f);
}
