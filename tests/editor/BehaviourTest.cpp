// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"

namespace
{
namespace IDs = ParameterLayout::IDs;
using namespace kelvo::test;

// Test helpers over the fixture's processor and open editor: they set and read the audition choice
// by name, move every parameter off its default, and check that all of them are back at their
// defaults.
class BehaviourTest : public EditorTest
{
protected:
    // The text is turned into a normalised value by the parameter's own getValueForText, and then
    // written with host notification, as a host write would be.
    void setAudition (const juce::String& choice)
    {
        auto& audition = parameter (processor, IDs::audition);
        audition.setValueNotifyingHost (audition.getValueForText (choice));
    }

    // Returns the choice's name, such as "Full" or "Tone", so cases compare names rather than
    // normalised numbers.
    juce::String audition() { return parameter (processor, IDs::audition).getCurrentValueAsText(); }

    // Moves every parameter away from its default.
    void moveEveryParameter()
    {
        // Each ranged parameter goes to the normalised end farthest from its default: a default of
        // 0.25 goes to 1.0, and 0.5 or 0.8 goes to 0.0. So every ranged parameter ends up away
        // from its default, and the ones that aren't ranged are skipped.
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                ranged->setValueNotifyingHost (ranged->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    }

    void expectEveryParameterAtItsDefault()
    {
        for (auto* p : processor.getParameters())
        {
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            {
                // Normalised values are compared, and the parameter ID is streamed so that a
                // failure names the parameter that did not return.
                EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->getParameterID();
            }
        }
    }

    // Counts the parameter-change notifications the processor sends to its listeners, and ignores
    // notifications about other processor changes.
    struct CountingListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    };
};

// Clicking the button of the current choice returns the audition to "Full", and clicking another
// button switches straight to that button's choice. The clicked button's own toggle state stays
// false in every case.
TEST_F (BehaviourTest, AuditionButtonsSelectToggleOffAndSwitch)
{
    const struct
    {
        const char* before;
        Child clicked;
        const char* after;
    } cases[] = {
        { "Full", toneAuditionButton, "Tone" },
        { "Tone", toneAuditionButton, "Full" },
        { "Impact", deltaAuditionButton, "Delta" },
        { "Delta", impactAuditionButton, "Impact" },
        { "Impact", impactAuditionButton, "Full" },
        { "Full", deltaAuditionButton, "Delta" },
    };

    for (const auto& c : cases)
    {
        // Each row sets its starting choice first, so no row depends on the outcome of the row
        // before it.
        setAudition (c.before);
        click (button (c.clicked));
        EXPECT_EQ (audition(), c.after) << c.before << " then " << button (c.clicked).getButtonText();
        EXPECT_FALSE (button (c.clicked).getToggleState());
    }
}

TEST_F (BehaviourTest, ResetRestoresEveryParameterAndLeavesGainMatchAlone)
{
    // Gain match is turned off before the reset. The ASSERT stops the test if the click didn't
    // turn it off, since the later checks would then prove nothing about RESET leaving it alone.
    moveEveryParameter();
    click (button (gainMatchButton));
    ASSERT_FALSE (processor.isGainMatchOn());

    // The listener is attached only around the reset click, so it counts only that click's
    // notifications: 11, one for each parameter indexed 0 to 10 in the gesture test below.
    CountingListener listener;
    processor.addListener (&listener);
    click (button (resetButton));
    processor.removeListener (&listener);

    expectEveryParameterAtItsDefault();
    EXPECT_EQ (listener.changes, 11); // every change reaches the host
    EXPECT_FALSE (processor.isGainMatchOn());
    EXPECT_FALSE (button (gainMatchButton).getToggleState());
}

TEST_F (BehaviourTest, OverlayResetAllGoesThroughTheMessageQueueAndStaysOpen)
{
    // Opens the overlay through the gear's click handler, so the Reset All path is exercised while
    // the overlay is shown.
    child<GearButton> (gearButton).onClick();
    moveEveryParameter();
    const auto moved = snapshot (processor);

    // Calls the overlay's callback directly, as its button would. The snapshot check that follows
    // shows the reset was only queued and nothing has changed yet.
    overlay().onResetAll();
    EXPECT_EQ (snapshot (processor), moved); // posted, not yet run

    // Running the queued message performs the reset, and the overlay remains open afterwards.
    dispatchPendingMessages();
    expectEveryParameterAtItsDefault();
    EXPECT_TRUE (overlay().isVisible());

    moveEveryParameter();
    // The same path again through the real button: click dispatches pending messages, so the reset
    // has run by the next check.
    click (overlay().resetAllButton);
    expectEveryParameterAtItsDefault();
    EXPECT_TRUE (overlay().isVisible());
}

TEST_F (BehaviourTest, GearOpensTheOverlayWithAnyMouseButton)
{
    auto& gear = child<GearButton> (gearButton);

    for (const auto modifiers : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
    {
        // The overlay is hidden first, so each pass proves that this press opened it. (11, 11) is
        // the centre of the 22 by 22 gear.
        overlay().setVisible (false);
        gear.mouseDown (mouseEventAt (gear, { 11.0f, 11.0f }, modifiers));
        EXPECT_TRUE (overlay().isVisible()) << "modifiers " << modifiers;
    }

    // The overlay lies on top and takes every press while it is shown.
    EXPECT_EQ (editor->getComponentAt (135, 350), &overlay());
}

TEST (SettingsOverlayPress, OutsideThePanelClosesInsideDoesNot)
{
    const struct
    {
        int x, y;
        bool closes;
    } presses[] = {
        { 100, 130, false }, // left and top edges are inside
        { 419, 439, false },
        { 260, 310, false }, // empty space in the panel
        { 420, 200, true },  // x = px + 320 is outside
        { 200, 440, true },  // y = py + 310 is outside
        { 99, 200, true },
        { 200, 129, true },
        { 5, 5, true },
    };

    for (const auto& p : presses)
    {
        // A fresh overlay for each press, sized like the window. Its panel spans x 100 to 419 and
        // y 130 to 439, so (420, 200) and (99, 200) fall just outside it.
        SettingsOverlay overlay;
        overlay.setBounds (0, 0, 520, 540);
        int closed = 0;
        // Checking visibility inside the callback shows that the overlay hides itself before it
        // calls onClose.
        overlay.onClose = [&closed, &overlay]
        {
            EXPECT_FALSE (overlay.isVisible()); // hidden before the owner hears of it
            ++closed;
        };

        overlay.setVisible (true);
        overlay.mouseDown (mouseEventAt (overlay, juce::Point<int> (p.x, p.y).toFloat()));

        EXPECT_EQ (! overlay.isVisible(), p.closes) << "(" << p.x << ", " << p.y << ")";
        EXPECT_EQ (closed, p.closes ? 1 : 0) << "(" << p.x << ", " << p.y << ")";
    }
}

TEST (SettingsOverlayButtons, CloseHidesAndResetAllDoesNot)
{
    SettingsOverlay overlay;
    overlay.setBounds (0, 0, 520, 540);
    int closed = 0, resets = 0;
    overlay.onClose = [&closed] { ++closed; };
    overlay.onResetAll = [&resets] { ++resets; };
    overlay.setVisible (true);

    // triggerClick runs the click asynchronously, so pending messages are dispatched before the
    // effects are checked.
    overlay.resetAllButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (resets, 1);
    EXPECT_EQ (closed, 0);

    overlay.closeButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (closed, 1);

    // Without callbacks, pressing does nothing else.
    SettingsOverlay bare;
    // With onClose unset, a press outside the panel still hides the overlay.
    bare.setBounds (0, 0, 520, 540);
    bare.setVisible (true);
    bare.mouseDown (mouseEventAt (bare, { 5.0f, 5.0f }));
    EXPECT_FALSE (bare.isVisible());
}

TEST_F (BehaviourTest, GainMatchShowsAndWritesTheEngineFlag)
{
    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "flag on" : "flag off");
        // The editor is destroyed before the flag changes, so the toggle state checked below comes
        // from an editor created with the flag already set.
        editor.reset();
        processor.setGainMatch (enabled);
        openEditor();

        auto& gainMatch = button (gainMatchButton);
        EXPECT_EQ (gainMatch.getToggleState(), enabled);

        // Each click flips both the engine flag and the toggle, and a second click restores the
        // starting state.
        click (gainMatch);
        EXPECT_EQ (processor.isGainMatchOn(), ! enabled);
        EXPECT_EQ (gainMatch.getToggleState(), ! enabled);

        click (gainMatch);
        EXPECT_EQ (processor.isGainMatchOn(), enabled);
    }
}

TEST_F (BehaviourTest, HostChangesShowWithoutAClick)
{
    // A host automates from its own thread.
    std::thread host ([this]
                      {
                          // Normalised 1.0 is the last oversampling choice, "4x" with item ID 3.
                          // The pixel checks below show that 2/3 on audition selects Tone.
                          parameter (processor, IDs::oversampling).setValueNotifyingHost (1.0f);
                          parameter (processor, IDs::audition).setValueNotifyingHost (2.0f / 3.0f);
                      });
    // Both writes finish before any messages are pumped, so the editor only ever sees them as
    // already made from another thread.
    host.join();

    auto& box = overlay().oversamplingBox;
    // The box catches up only through queued updates, so messages are pumped until the box shows
    // item 3, or until the fixture's deadline.
    EXPECT_TRUE (pumpUntil ([&box] { return box.getSelectedId() == 3; }));
    EXPECT_EQ (box.getText(), "4x");

    // The box, hidden in the overlay, also writes back.
    box.setSelectedId (2, juce::sendNotificationSync);
    // Item ID 2 is "2x", and the synchronous notification writes it straight to the parameter.
    EXPECT_EQ (parameter (processor, IDs::oversampling).getCurrentValueAsText(), "2x");

    // The check a window runs on its display's refresh.
    dynamic_cast<KelvoEngineEditor&> (*editor).checkForChanges();
    const auto image = paint();
    const auto tone = editor->getChildComponent (toneAuditionButton)->getBounds();
    const auto impact = editor->getChildComponent (impactAuditionButton)->getBounds();
    // Expected Tone fill: the background gradient at the button's centre row, where +0.5 takes the
    // pixel centre, blended with warm at alpha 0x4C / 255, about 0.3.
    const auto tinted = blend (backgroundAt (static_cast<float> (tone.getCentreY()) + 0.5f), QuorvelAudio::Colors::warm, 0x4C / 255.0f);
    // Samples 3 pixels inside each button's left edge, allowing up to 2 per channel for rounding.
    EXPECT_TRUE (pixelNear (image, tone.getX() + 3, tone.getCentreY(), tinted, 2));
    EXPECT_TRUE (pixelNear (image, impact.getX() + 3, impact.getCentreY(), QuorvelAudio::Colors::bgInput, 2));
}

TEST_F (BehaviourTest, DoubleClickOnAKnobResetsItsParameter)
{
    // inputGainKnob to rangeKnob are the first nine z-order slots, which are all knobs.
    for (int index = inputGainKnob; index <= rangeKnob; ++index)
    {
        auto& k = knob (static_cast<Child> (index));
        const auto& range = k.getRange();
        // Moves the knob to the top of its range, so that the double-click has a value to return
        // from.
        k.setValue (range.getEnd(), juce::sendNotificationSync);

        k.mouseDoubleClick (mouseEventAt (k, k.getLocalBounds().getCentre().toFloat(),
                                          juce::ModifierKeys::leftButtonModifier, 2));

        EXPECT_TRUE (k.isDoubleClickReturnEnabled()) << "knob " << index;
        EXPECT_DOUBLE_EQ (k.getValue(), k.getDoubleClickReturnValue()) << "knob " << index;
    }

    // Every parameter at its default shows that each knob's double-click return value is its
    // parameter's default.
    expectEveryParameterAtItsDefault();
}

TEST_F (BehaviourTest, OpeningAndClosingManyTimesLeaksNothing)
{
    // Counts the references held on the shared typeface, used as a proxy for live fonts.
    const auto typefaceUsers = [] { return QuorvelAudio::FontLoader::getDMSansTypeface()->getReferenceCount(); };

    const auto openPaintAndClose = [this]
    {
        openEditor();
        child<GearButton> (gearButton).onClick(); // closed with the overlay open
        paint();
        editor.reset();
    };

    // The framework's glyph cache keeps fonts, and grows while a paint draws
    // more glyphs than it holds: emptied before each count, it leaves the
    // count of typeface users to the live fonts alone.
    editor.reset();
    // One cycle runs before the baseline, so that anything created once on the first open is
    // already counted in it.
    openPaintAndClose();
    juce::Typeface::clearTypefaceCache();
    const int before = typefaceUsers();

    for (int i = 0; i < 40; ++i)
    {
        openPaintAndClose();
        // Each destroyed editor must leave the processor with no active editor.
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }

    juce::Typeface::clearTypefaceCache();
    EXPECT_EQ (typefaceUsers(), before);

    // Attachments left behind would now write into freed knobs.
    moveEveryParameter();
    dispatchPendingMessages();

    // A new editor opens with its overlay hidden, even though the last editor was destroyed with
    // its overlay open.
    openEditor();
    EXPECT_FALSE (overlay().isVisible());
}
} // namespace

// A host writing automation in touch or latch mode records a value only
// within a gesture: each click that writes parameters writes each of them as
// begin, value, end.
TEST_F (BehaviourTest, EveryWriteFromAClickIsACompleteHostGesture)
{
    // Records value and gesture notifications from every parameter as strings, in the order they
    // arrive.
    struct Recorder final : juce::AudioProcessorParameter::Listener
    {
        std::vector<std::string> events;
        void parameterValueChanged (int index, float) override { events.push_back ("value " + std::to_string (index)); }
        void parameterGestureChanged (int index, bool starting) override
        {
            events.push_back ((starting ? "begin " : "end ") + std::to_string (index));
        }
    } recorder;

    for (auto* p : processor.getParameters())
        p->addListener (&recorder);

    // Builds the expected begin, value and end triple for each index in turn: {10} gives "begin
    // 10", "value 10", "end 10".
    const auto gestures = [] (std::initializer_list<int> indices)
    {
        std::vector<std::string> events;
        for (const int i : indices)
            for (const char* kind : { "begin ", "value ", "end " })
                events.push_back (kind + std::to_string (i));
        return events;
    };
    // Audition is the last parameter, index 10, so RESET's expected events run through every index
    // from 0 to 10.
    const int audition = 10;
    const auto everyParameter = gestures ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });

    const struct
    {
        const char* name;
        std::function<void()> click;
        std::vector<std::string> expected;
    } cases[] = {
        { "IMPACT", [this] { click (button (impactAuditionButton)); }, gestures ({ audition }) },
        { "IMPACT again, back to Full", [this] { click (button (impactAuditionButton)); }, gestures ({ audition }) },
        { "TONE", [this] { click (button (toneAuditionButton)); }, gestures ({ audition }) },
        { "DELTA", [this] { click (button (deltaAuditionButton)); }, gestures ({ audition }) },
        { "RESET", [this] { click (button (resetButton)); }, everyParameter },
        { "Reset All Parameters", [this] { click (overlay().resetAllButton); dispatchPendingMessages(); }, everyParameter },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared before each case so it holds only that click's events. The cases run in
        // sequence, and IMPACT twice goes from Full to Impact and back to Full.
        recorder.events.clear();
        c.click();
        EXPECT_EQ (recorder.events, c.expected);
    }

    // Detached before the local recorder goes out of scope, so no parameter keeps a pointer to it.
    for (auto* p : processor.getParameters())
        p->removeListener (&recorder);
}
