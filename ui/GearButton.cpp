// SPDX-License-Identifier: GPL-3.0-or-later
#include "GearButton.h"

#include "QuorvelAudio/Theme.h"

namespace
{
constexpr int numTeeth = 8;
constexpr float halfTooth = 0.2199115f; // half a tooth's angular width, 12.6 degrees
constexpr int arcSteps = 4;             // straight segments per tooth top and gap floor

constexpr juce::uint32 idleColour = 0xFF2E4454;

// Teeth on radius outer, gaps on radius inner, both as short polylines.
juce::Path gearOutline (juce::Point<float> centre, float outer, float inner)
{
    const auto at = [centre] (float radius, float angle)
    {
        return juce::Point<float> { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) };
    };

    constexpr float pitch = juce::MathConstants<float>::twoPi / numTeeth;
    constexpr float gapWidth = pitch - 2.0f * halfTooth;

    juce::Path path;

    for (int i = 0; i < numTeeth; ++i)
    {
        const float c = static_cast<float> (i) * pitch;

        for (int k = 0; k <= arcSteps; ++k)
        {
            const auto p = at (outer, c - halfTooth + static_cast<float> (k) * (2.0f * halfTooth) / arcSteps);
            if (i == 0 && k == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }

        path.lineTo (at (inner, c + halfTooth));

        for (int k = 1; k <= arcSteps; ++k)
            path.lineTo (at (inner, c + halfTooth + static_cast<float> (k) * gapWidth / arcSteps));

        path.lineTo (at (outer, c + pitch - halfTooth));
    }

    path.closeSubPath();
    return path;
}
} // namespace

GearButton::GearButton()
{
    // Any mouse activity over it repaints it, so the hover brightening follows the mouse.
    setRepaintsOnMouseActivity (true);

    // Reached with the keyboard, named for screen readers; a click gives no
    // keyboard focus, so the mouse never brings up a focus ring.
    setTitle ("Settings");
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

void GearButton::press()
{
    if (onClick)
        onClick();
}

void GearButton::mouseDown (const juce::MouseEvent&)
{
    press();
}

bool GearButton::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;

    press();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> GearButton::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { press(); }));
}

void GearButton::paint (juce::Graphics& g)
{
    paintGear (g, isMouseOver (false));
}

void GearButton::resized()
{
    const auto s = static_cast<float> (juce::jmin (getWidth(), getHeight()));
    const juce::Point<float> centre { static_cast<float> (getWidth()) / 2.0f, static_cast<float> (getHeight()) / 2.0f };

    gearPath = gearOutline (centre, 0.44f * s, 0.28f * s);
}

void GearButton::paintGear (juce::Graphics& g, bool hovered) const
{
    const auto s = static_cast<float> (juce::jmin (getWidth(), getHeight()));
    const juce::Point<float> centre { static_cast<float> (getWidth()) / 2.0f, static_cast<float> (getHeight()) / 2.0f };

    g.setColour (hovered ? QuorvelAudio::Colors::textLabel : juce::Colour (idleColour));
    g.fillPath (gearPath);

    const float hole = 0.13f * s;
    g.setColour (QuorvelAudio::Colors::bgShellTop);
    g.fillEllipse (centre.x - hole, centre.y - hole, 2.0f * hole, 2.0f * hole);
}
