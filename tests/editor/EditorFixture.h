// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GearButton.h"
#include "KelvoEngineEditor.h"
#include "KelvoEngineProcessor.h"
#include "ParameterLayout.h"
#include "SettingsOverlay.h"
#include "QuorvelAudio/SectionPanel.h"
#include "QuorvelAudio/Theme.h"
#include "support/MessagePump.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace kelvo::test
{
// Pumps messages until the condition holds or a generous deadline passes;
// the deadline only keeps a broken build from hanging.
inline bool pumpUntil (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        dispatchPendingMessages();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}

// Every pixel equal, or where the first of them differs and how many do.
inline testing::AssertionResult sameImages (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    juce::Point<int> first;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y) && differing++ == 0)
                first = { x, y };

    if (differing == 0)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << differing << " pixels differ, the first at (" << first.x << ", " << first.y
                                       << "): 0x" << a.getPixelAt (first.x, first.y).toDisplayString (true) << " vs 0x"
                                       << b.getPixelAt (first.x, first.y).toDisplayString (true);
}

// The editor's children in z-order, the order in which it adds them.
enum Child
{
    inputGainKnob,
    outputGainKnob,
    mixKnob,
    impactKnob,
    toneKnob,
    impactFreqKnob,
    toneFreqKnob,
    focusKnob,
    rangeKnob,
    gainMatchButton,
    impactPanel,
    tonePanel,
    impactAuditionButton,
    toneAuditionButton,
    deltaAuditionButton,
    gearButton,
    resetButton,
    gainTrace,
    levelMeters,
    settingsOverlay,
    numChildren
};

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                      int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, numberOfClicks, false };
}

// Distance between two colours as the largest difference of a channel.
inline int colourDistance (juce::Colour a, juce::Colour b) noexcept
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

inline testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    if (colourDistance (actual, expected) <= tolerance)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "got 0x" << actual.toDisplayString (true) << ", expected 0x"
                                       << expected.toDisplayString (true) << " within " << tolerance;
}

inline testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    return colourNear (image.getPixelAt (x, y), expected, tolerance) << " at (" << x << ", " << y << ")";
}

// `over` painted with alpha a on top of the opaque `under`.
inline juce::Colour blend (juce::Colour under, juce::Colour over, float alpha) noexcept
{
    return under.interpolatedWith (over.withAlpha (1.0f), alpha);
}

// The window's background gradient at a row's centre.
inline juce::Colour backgroundAt (float y, float height = 540.0f) noexcept
{
    return QuorvelAudio::Colors::bgShellTop.interpolatedWith (QuorvelAudio::Colors::bgShellBottom, y / height);
}

// The pixel whose centre lies nearest the circle of the given radius around a
// centre, close to the given clockwise angle from 12 o'clock.
inline juce::Point<int> pixelOnCircle (juce::Point<float> centre, float radius, float angle)
{
    const juce::Point<float> ideal { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    juce::Point<int> best;
    float bestError = 1.0e9f;

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const juce::Point<int> p { static_cast<int> (ideal.x) + dx, static_cast<int> (ideal.y) + dy };
            const auto pixelCentre = p.toFloat() + juce::Point<float> { 0.5f, 0.5f };
            const float error = std::abs (pixelCentre.getDistanceFrom (centre) - radius)
                              + 0.1f * pixelCentre.getDistanceFrom (ideal);
            if (error < bestError)
            {
                bestError = error;
                best = p;
            }
        }

    return best;
}

inline juce::Point<float> knobCentre (const juce::Component& knob)
{
    return knob.getBounds().toFloat().getCentre();
}

// A processor with its editor open, as a host would have them.
class EditorTest : public testing::Test
{
protected:
    EditorTest() { openEditor(); }

    // Shown, as a host's window would show it.
    void openEditor()
    {
        editor.reset (processor.createEditorIfNeeded());
        editor->setVisible (true);
    }

    template <typename Type>
    Type& child (Child index) const
    {
        auto* component = dynamic_cast<Type*> (editor->getChildComponent (index));
        if (component == nullptr)
            throw std::runtime_error ("unexpected child at z-order " + std::to_string (index));
        return *component;
    }

    juce::Slider& knob (Child index) const { return child<juce::Slider> (index); }
    juce::TextButton& button (Child index) const { return child<juce::TextButton> (index); }
    SettingsOverlay& overlay() const { return child<SettingsOverlay> (settingsOverlay); }

    juce::Image paint() const
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    void click (juce::Button& b) const
    {
        b.triggerClick();
        dispatchPendingMessages();
    }

    KelvoEngineProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace kelvo::test
