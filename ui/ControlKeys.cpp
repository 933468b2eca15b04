// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlKeys.h"

#include <optional>

bool ControlKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (auto* knob = dynamic_cast<juce::Slider*> (origin))
        return moveKnob (*knob, key);

    if (auto* button = dynamic_cast<juce::Button*> (origin); button != nullptr && key == juce::KeyPress::spaceKey)
    {
        button->triggerClick();
        return true;
    }

    return false;
}

bool ControlKeys::moveKnob (juce::Slider& knob, const juce::KeyPress& key)
{
    // A knob's range is its parameter's, in plain units, and its interval the
    // parameter's step; the attachment sets the double-click value to the
    // parameter's default.
    const double step = knob.getInterval() > 0.0 ? knob.getInterval() : knob.getRange().getLength() / 100.0;
    const double value = knob.getValue();

    const auto target = [&]() -> std::optional<double>
    {
        if (key == juce::KeyPress::upKey || key == juce::KeyPress::rightKey)
            return value + step;
        if (key == juce::KeyPress::downKey || key == juce::KeyPress::leftKey)
            return value - step;
        if (key == juce::KeyPress::pageUpKey)
            return value + pageSteps * step;
        if (key == juce::KeyPress::pageDownKey)
            return value - pageSteps * step;
        if (key == juce::KeyPress::homeKey)
            return knob.getDoubleClickReturnValue();
        return std::nullopt;
    }();

    if (! target)
        return false;

    // The drag notification is what the attachment turns into the host's
    // begin and end of a gesture.
    const juce::Slider::ScopedDragNotification gesture (knob);
    knob.setValue (knob.getRange().clipValue (*target), juce::sendNotificationSync);
    return true;
}
