// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"
#include "support/TestSignals.h"

namespace
{
namespace IDs = ParameterLayout::IDs;
using namespace kelvo::test;

// Put in the place of the editor's image cache, it hears of every area asked
// to repaint: the editor's own and, through the editor, its children's.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    RepaintRecorder (const juce::Component& c, juce::RectangleList<int>& a) : component (c), areas (a) {}

    void paint (juce::Graphics&) override {}
    void releaseResources() override {}

    bool invalidateAll() override
    {
        areas.add (component.getLocalBounds());
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }

private:
    const juce::Component& component;
    juce::RectangleList<int>& areas;
};

// The editor is not on a screen, so no display refresh runs its check: the
// tests tick it themselves.
class RepaintTest : public EditorTest
{
protected:
    void tick() const { dynamic_cast<KelvoEngineEditor&> (*editor).checkForChanges(); }

    // The areas asked to repaint while `change` runs and the editor's check
    // then ticks (once unless told otherwise).
    juce::RectangleList<int> repaintedBy (const std::function<void()>& change, int ticks = 1) const
    {
        juce::RectangleList<int> areas;
        // The editor owns the recorder until it is replaced below.
        editor->setCachedComponentImage (std::make_unique<RepaintRecorder> (*editor, areas).release());
        areas.clear(); // installing it repaints everything

        change();
        dispatchPendingMessages();
        for (int i = 0; i < ticks; ++i)
            tick();

        editor->setCachedComponentImage (nullptr);
        return areas;
    }

    // What a window shows after painting just the areas asked for over an
    // earlier picture, as a window clears and repaints the dirty region.
    juce::Image repaintedOver (const juce::Image& earlier, const juce::RectangleList<int>& areas) const
    {
        auto shown = earlier.createCopy();
        for (const auto& area : areas)
            shown.clear (area);

        juce::Graphics g (shown);
        g.reduceClipRegion (areas);
        if (! g.isClipEmpty())
            editor->paintEntireComponent (g, true);

        return shown;
    }

    // A host automates from its own thread.
    static void fromHostThread (const std::function<void()>& action)
    {
        std::thread host (action);
        host.join();
    }

    void setFromHost (const juce::String& id, float normalised)
    {
        fromHostThread ([this, id, normalised] { parameter (processor, id).setValueNotifyingHost (normalised); });
    }
};

TEST_F (RepaintTest, AnIdleTickRepaintsNothing)
{
    EXPECT_TRUE (repaintedBy ([] {}, 10).isEmpty());

    // A change the window does not show: the oversampling box sits in the hidden overlay.
    EXPECT_TRUE (repaintedBy ([this] { setFromHost (IDs::oversampling, 1.0f); }).isEmpty());
    EXPECT_EQ (overlay().oversamplingBox.getText(), "4x");
}

// For each change a host, a loaded state or the mouse makes: the window,
// repainting only what was asked for, shows exactly what painting it whole
// shows, and the next tick repaints nothing.
TEST_F (RepaintTest, AChangeRepaintsWhatShowsItOnce)
{
    const auto setAudition = [this] (const char* choice)
    {
        return [this, choice]
        {
            fromHostThread ([this, choice]
                            {
                                auto& audition = parameter (processor, IDs::audition);
                                audition.setValueNotifyingHost (audition.getValueForText (choice));
                            });
        };
    };
    const auto setGainMatch = [this] (bool on)
    {
        return [this, on] { processor.setGainMatch (on); };
    };
    // The mouse over a button or pressing it, as the button sees it.
    const auto setButtonState = [this] (Child index, juce::Button::ButtonState state)
    {
        return [this, index, state] { button (index).setState (state); };
    };
    const auto setKnob = [this] (const juce::String& id, float normalised)
    {
        return [this, id, normalised] { setFromHost (id, normalised); };
    };

    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        { "input gain", setKnob (IDs::inputGain, 0.31f) },
        { "output gain", setKnob (IDs::outputGain, 0.83f) },
        { "mix", setKnob (IDs::mix, 0.42f) },
        { "impact", setKnob (IDs::impact, 0.77f) },
        { "tone", setKnob (IDs::tone, 0.13f) },
        { "impact frequency", setKnob (IDs::impactFreq, 0.64f) },
        { "tone frequency", setKnob (IDs::toneFreq, 0.29f) },
        { "focus", setKnob (IDs::focus, 0.91f) },
        { "crossover", setKnob (IDs::range, 0.05f) },
        { "audition tone", setAudition ("Tone") },
        { "audition delta", setAudition ("Delta") },
        { "audition full", setAudition ("Full") },
        { "gain match off", setGainMatch (false) },
        { "gain match on", setGainMatch (true) },
        { "reset hovered", setButtonState (resetButton, juce::Button::buttonOver) },
        { "reset pressed", setButtonState (resetButton, juce::Button::buttonDown) },
        { "tone hovered", setButtonState (toneAuditionButton, juce::Button::buttonOver) },
        { "mouse gone", [this]
          {
              button (resetButton).setState (juce::Button::buttonNormal);
              button (toneAuditionButton).setState (juce::Button::buttonNormal);
          } },
    };

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        const auto before = paint();

        const auto areas = repaintedBy (c.change);
        const auto after = paint();

        EXPECT_FALSE (sameImages (before, after)) << "the change does not show";
        EXPECT_TRUE (sameImages (repaintedOver (before, areas), after));
        EXPECT_EQ (button (gainMatchButton).getToggleState(), processor.isGainMatchOn());

        EXPECT_TRUE (repaintedBy ([] {}).isEmpty());
    }
}

// A host may hand over values that are not finite. The window settles: the
// knobs keep finite values, and after one tick the window is idle again.
TEST_F (RepaintTest, NonFiniteValuesSettle)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    const struct
    {
        juce::String id;
        float value;
    } cases[] = {
        { IDs::focus, nan },
        { IDs::focus, inf },
        { IDs::inputGain, -inf },
        { IDs::impact, nan },
        { IDs::audition, nan },
        { IDs::oversampling, nan },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " " + juce::String (c.value));

        // Set on the message thread, the attachments pass the value on at once.
        // A knob holding NaN would now keep posting messages for ever, so the
        // knobs are checked before any message runs.
        parameter (processor, c.id).setValueNotifyingHost (c.value);
        for (int index = inputGainKnob; index <= rangeKnob; ++index)
            ASSERT_TRUE (std::isfinite (knob (static_cast<Child> (index)).getValue())) << "knob " << index;

        dispatchPendingMessages();
        tick();
        EXPECT_TRUE (repaintedBy ([] {}).isEmpty());
    }
}

// Audio repaints the activity display's two cards and nothing else, each
// alone exactly as a full paint shows it; when the audio stops, so do the
// repaints.
TEST_F (RepaintTest, AudioRepaintsTheActivityCardsOnlyAndStopsWithIt)
{
    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;
    processor.prepareToPlay (fs, blockSize);
    auto signal = kickAndBass (fs, 1.0);
    int position = 0;

    // Blocks from the host's audio thread, as a playing host sends them.
    const auto play = [&] (int blocks)
    {
        fromHostThread ([&]
        {
            juce::MidiBuffer midi;
            for (int i = 0; i < blocks; ++i, position += blockSize)
            {
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, position, blockSize);
                processor.processBlock (block, midi);
            }
        });
    };

    const juce::Rectangle<int> cards[] = { editor->getChildComponent (gainTrace)->getBounds(),
                                           editor->getChildComponent (levelMeters)->getBounds() };

    for (const int blocks : { 1, 5 })
    {
        SCOPED_TRACE (juce::String (blocks) + " blocks");
        const auto before = paint();
        const auto areas = repaintedBy ([&] { play (blocks); });
        const auto after = paint();

        EXPECT_FALSE (sameImages (before, after)) << "the audio does not show";
        for (const auto& card : cards)
            EXPECT_TRUE (areas.containsRectangle (card)) << card.toString() << " not repainted";
        for (const auto& area : areas)
            EXPECT_TRUE (area.getIntersection (cards[0]) == area || area.getIntersection (cards[1]) == area)
                << area.toString() << " lies outside the cards";
        EXPECT_TRUE (sameImages (repaintedOver (before, areas), after));

        EXPECT_TRUE (repaintedBy ([] {}, 10).isEmpty()) << "without audio";
    }
}

// A knob turning repaints the rows of itself and its read-out, not the
// window: nothing above the knob, nothing from the frequency knob below it.
TEST_F (RepaintTest, AKnobRepaintsItsOwnRowsOnly)
{
    const auto& impact = knob (impactKnob);
    const auto rows = editor->getLocalBounds().withTop (impact.getY()).withBottom (knob (impactFreqKnob).getY());

    const auto areas = repaintedBy ([this] { setFromHost (IDs::impact, 0.77f); });

    EXPECT_FALSE (areas.isEmpty());
    EXPECT_TRUE (rows.contains (areas.getBounds())) << areas.getBounds().toString() << " outside " << rows.toString();
}
} // namespace
