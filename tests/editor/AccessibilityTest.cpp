// SPDX-License-Identifier: GPL-3.0-or-later
// Every control as a screen reader and a keyboard user meet it: names,
// roles, values and actions through the accessibility handlers, the order
// Tab takes, and the keys that move knobs and press buttons, each change a
// complete host gesture.

#include "EditorFixture.h"

using namespace kelvo::test;
namespace IDs = ParameterLayout::IDs;

namespace
{
// The window on the display, as a host shows it: only then does the
// framework give components their accessibility handlers and keyboard focus.
class AccessibilityTest : public EditorTest
{
protected:
    AccessibilityTest()
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);

        // The window manager hands the window the focus in its own time; a
        // component can take the keyboard only once its window has it.
        const bool focused = pumpUntil ([this] { return editor->getPeer() != nullptr && editor->getPeer()->isFocused(); });
        EXPECT_TRUE (focused) << "the window never got the focus";
    }

    // The editor's controls and the overlay's, by the title each carries.
    juce::Component& control (const juce::String& title) const
    {
        for (auto* root : { static_cast<juce::Component*> (editor.get()), static_cast<juce::Component*> (&overlay()) })
            for (auto* c : root->getChildren())
                if (c->getTitle() == title)
                    return *c;
        throw std::runtime_error ("no control titled " + title.toStdString());
    }

    static juce::StringArray titles (const std::vector<juce::Component*>& components)
    {
        juce::StringArray result;
        for (const auto* c : components)
            result.add (c->getTitle());
        return result;
    }

    juce::StringArray tabOrder (juce::Component& container) const
    {
        return titles (container.createKeyboardFocusTraverser()->getAllComponents (&container));
    }
};

// Records what the host hears of one parameter.
struct GestureRecorder final : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { events.push_back ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> events;
};
} // namespace

TEST_F (AccessibilityTest, EveryControlHasATitleARoleAndItsValueOrAction)
{
    setPlain (processor, IDs::inputGain, -3.5f);
    dispatchPendingMessages();

    using Role = juce::AccessibilityRole;
    const struct
    {
        const char* title;
        Role role;
        const char* value; // a knob's or box's value as a screen reader says it; null for a button
    } rows[] = {
        { "Input Gain", Role::slider, "-3.5 dB" },
        { "Output Gain", Role::slider, "0.0 dB" },
        { "Mix", Role::slider, "100.0 %" },
        { "Impact", Role::slider, "0 %" },
        { "Tone", Role::slider, "0 %" },
        { "Focus", Role::slider, "50 %" },
        { "X-Over", Role::slider, "120 Hz" },
        { "Impact Freq", Role::slider, "60 Hz" },
        { "Tone Freq", Role::slider, "100 Hz" },
        { "Impact audition", Role::button, nullptr },
        { "Tone audition", Role::button, nullptr },
        { "Delta audition", Role::button, nullptr },
        { "Gain Match", Role::toggleButton, nullptr },
        { "Reset", Role::button, nullptr },
        { "Settings", Role::button, nullptr },
        { "Close settings", Role::button, nullptr },
        { "Oversampling", Role::comboBox, "Off" },
        { "UI Size", Role::comboBox, "100 %" },
        { "Reset All Parameters", Role::button, nullptr },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.title);
        auto* handler = control (row.title).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), row.title);
        EXPECT_EQ (handler->getRole(), row.role);

        if (row.value != nullptr)
        {
            ASSERT_NE (handler->getValueInterface(), nullptr);
            EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), row.value);
        }
        else
        {
            EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press)) << "a button presses";
        }
    }
}

TEST_F (AccessibilityTest, ScreenReaderActionsDoWhatAClickDoes)
{
    auto& gainMatch = *control ("Gain Match").getAccessibilityHandler();
    ASSERT_TRUE (gainMatch.getActions().contains (juce::AccessibilityActionType::toggle));
    EXPECT_TRUE (gainMatch.getCurrentState().isChecked()) << "on, as the switch is";
    gainMatch.getActions().invoke (juce::AccessibilityActionType::toggle);
    dispatchPendingMessages();
    EXPECT_FALSE (processor.isGainMatchOn());
    EXPECT_FALSE (gainMatch.getCurrentState().isChecked());

    control ("Tone audition").getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    dispatchPendingMessages();
    EXPECT_EQ (parameter (processor, IDs::audition).getCurrentValueAsText(), "Tone");

    control ("Settings").getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_TRUE (overlay().isVisible());
    control ("Close settings").getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    dispatchPendingMessages();
    EXPECT_FALSE (overlay().isVisible());

    // A knob's value set through its value interface is a complete gesture.
    GestureRecorder recorder (parameter (processor, IDs::range));
    control ("X-Over").getAccessibilityHandler()->getValueInterface()->setValue (200.0);
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
    EXPECT_EQ (plain (processor, IDs::range), 200.0f);
}

TEST_F (AccessibilityTest, TabFollowsTheReadingOrderAndStaysInTheOpenSettings)
{
    EXPECT_EQ (tabOrder (*editor), juce::StringArray ({ "Reset", "Settings", "Input Gain", "Impact audition", "Tone audition",
                                                        "Delta audition", "Output Gain", "Mix", "Gain Match", "Focus",
                                                        "X-Over", "Impact", "Impact Freq", "Tone", "Tone Freq" }));

    child<GearButton> (gearButton).onClick();
    ASSERT_TRUE (overlay().isVisible());

    EXPECT_EQ (tabOrder (overlay()), juce::StringArray ({ "Close settings", "Oversampling", "UI Size", "Reset All Parameters" }));
    EXPECT_TRUE (tabOrder (*editor).isEmpty()) << "nothing under the overlay can be reached";

    // Past the last control Tab goes round to the first, and back, never out.
    control ("Reset All Parameters").grabKeyboardFocus();
    control ("Reset All Parameters").moveKeyboardFocusToSibling (true);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &control ("Close settings"));
    control ("Close settings").moveKeyboardFocusToSibling (false);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &control ("Reset All Parameters"));

    EXPECT_TRUE (overlay().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay().isVisible()) << "Escape closes the settings";
    EXPECT_EQ (tabOrder (*editor).size(), 15) << "and the window's controls are back";
}

// Opened from the keyboard, the settings take the focus and give it back to
// the gear on closing.
TEST_F (AccessibilityTest, TheKeyboardGoesIntoTheSettingsAndBackToTheGear)
{
    auto& gear = child<GearButton> (gearButton);
    gear.grabKeyboardFocus();
    ASSERT_TRUE (gear.hasKeyboardFocus (false));

    EXPECT_TRUE (gear.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (overlay().isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &control ("Close settings"));

    EXPECT_TRUE (overlay().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay().isVisible());
    EXPECT_TRUE (gear.hasKeyboardFocus (false));
}

// The ring shows only around the control that has keyboard focus; with no
// focus the window is the picture every other test checks.
TEST_F (AccessibilityTest, AFocusedKnobShowsARingAndNothingElseChanges)
{
    const auto plainPicture = paint();

    auto& knob = control ("Focus");
    knob.grabKeyboardFocus();
    ASSERT_TRUE (knob.hasKeyboardFocus (false));
    const auto focused = paint();

    const auto ring = knob.getBounds().expanded (3);
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < focused.getHeight(); ++y)
        for (int x = 0; x < focused.getWidth(); ++x)
            if (focused.getPixelAt (x, y) != plainPicture.getPixelAt (x, y))
                (ring.expanded (2).contains (x, y) ? changedInside : changedOutside)++;

    EXPECT_GT (changedInside, 4 * ring.getWidth()) << "a ring all round the knob";
    EXPECT_EQ (changedOutside, 0);
    EXPECT_TRUE (pixelNear (focused, ring.getX(), ring.getCentreY(), QuorvelAudio::Colors::teal, 60));

    knob.giveAwayKeyboardFocus();
    const auto after = paint();
    EXPECT_TRUE (sameImages (after, plainPicture)) << "the ring goes with the focus";
}

// The keys the editor gives every knob and button (a real window's test,
// tests/editor/window_test.sh, presses them through the window).
TEST_F (AccessibilityTest, KeysMoveAKnobByItsStepsEachAsOneGesture)
{
    ControlKeys keys;
    const struct
    {
        const char* title;
        const char* id;
        int key;
        float before, after;
    } presses[] = {
        { "Input Gain", IDs::inputGain, juce::KeyPress::upKey, 0.0f, 0.1f },
        { "Input Gain", IDs::inputGain, juce::KeyPress::downKey, 0.0f, -0.1f },
        { "Input Gain", IDs::inputGain, juce::KeyPress::pageUpKey, 0.0f, 1.0f },
        { "X-Over", IDs::range, juce::KeyPress::rightKey, 120.0f, 121.0f },
        { "X-Over", IDs::range, juce::KeyPress::pageDownKey, 120.0f, 110.0f },
        { "X-Over", IDs::range, juce::KeyPress::upKey, 250.0f, 250.0f }, // at the top of its range
        { "Impact", IDs::impact, juce::KeyPress::leftKey, 0.0f, -1.0f },
        { "Impact", IDs::impact, juce::KeyPress::homeKey, 73.0f, 0.0f },
        { "Focus", IDs::focus, juce::KeyPress::homeKey, 12.0f, 50.0f },
    };

    for (const auto& p : presses)
    {
        SCOPED_TRACE (std::string (p.title) + " key " + std::to_string (p.key));
        setPlain (processor, p.id, p.before);
        dispatchPendingMessages();

        auto& knob = control (p.title);
        GestureRecorder recorder (parameter (processor, p.id));
        EXPECT_TRUE (keys.keyPressed (juce::KeyPress (p.key), &knob));

        EXPECT_NEAR (plain (processor, p.id), p.after, 1.0e-4f);
        if (p.after != p.before)
        {
            EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end" }));
        }
    }
}

TEST_F (AccessibilityTest, SpaceAndReturnPressButtonsAndTheGear)
{
    ControlKeys keys;
    auto& impact = control ("Impact audition");
    EXPECT_TRUE (keys.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), &impact));
    EXPECT_FALSE (keys.keyPressed (juce::KeyPress ('a'), &impact));
    dispatchPendingMessages();
    EXPECT_EQ (parameter (processor, IDs::audition).getCurrentValueAsText(), "Impact");

    auto& gear = child<GearButton> (gearButton);
    EXPECT_TRUE (gear.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (overlay().isVisible());
}
