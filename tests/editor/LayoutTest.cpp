// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"

namespace
{
namespace Colors = QuorvelAudio::Colors;
namespace IDs = ParameterLayout::IDs;
using namespace kelvo::test;

// Adds nothing to the fixture; it groups the layout checks under one name.
class LayoutTest : public EditorTest
{
};

TEST_F (LayoutTest, WindowIsFixedAt520By540)
{
    EXPECT_EQ (editor->getWidth(), 520);
    EXPECT_EQ (editor->getHeight(), 540);
    EXPECT_FALSE (editor->isResizable());
}

TEST_F (LayoutTest, EveryChildInZOrderWithItsBounds)
{
    const struct
    {
        Child index;
        const char* text; // a button's text, a panel's title, or null
        juce::Rectangle<int> bounds;
    } layout[] = {
        { inputGainKnob, nullptr, { 20, 106, 62, 62 } },
        { outputGainKnob, nullptr, { 364, 106, 62, 62 } },
        { mixKnob, nullptr, { 438, 106, 62, 62 } },
        { impactKnob, nullptr, { 93, 308, 84, 84 } },
        { toneKnob, nullptr, { 343, 308, 84, 84 } },
        { impactFreqKnob, nullptr, { 111, 441, 48, 48 } },
        { toneFreqKnob, nullptr, { 361, 441, 48, 48 } },
        { focusKnob, nullptr, { 212, 210, 36, 36 } },
        { rangeKnob, nullptr, { 272, 210, 36, 36 } },
        { gainMatchButton, "GAIN MATCH", { 433, 188, 72, 16 } },
        { impactPanel, nullptr, { 14, 276, 242, 245 } },
        { tonePanel, nullptr, { 264, 276, 242, 245 } },
        { impactAuditionButton, "IMPACT", { 178, 126, 52, 18 } },
        { toneAuditionButton, "TONE", { 234, 126, 52, 18 } },
        { deltaAuditionButton, "DELTA", { 290, 126, 52, 18 } },
        { gearButton, nullptr, { 478, 9, 22, 22 } },
        { resetButton, "RESET", { 416, 8, 48, 24 } },
        { gainTrace, nullptr, { 14, 206, 172, 64 } },
        { levelMeters, nullptr, { 334, 206, 172, 64 } },
        { settingsOverlay, nullptr, { 0, 0, 520, 540 } },
    };

    // Stops the test here if the count is wrong, since the table's z-order indices would then
    // point at the wrong children.
    ASSERT_EQ (editor->getNumChildComponents(), numChildren);

    for (const auto& row : layout)
    {
        SCOPED_TRACE ("z-order " + std::to_string (row.index));
        auto* component = editor->getChildComponent (row.index);
        EXPECT_EQ (component->getBounds(), row.bounds);
        // Every child is visible except the settings overlay, which starts hidden.
        EXPECT_EQ (component->isVisible(), row.index != settingsOverlay);

        // The first nine z-order slots must all be sliders.
        if (row.index <= rangeKnob)
        {
            EXPECT_NE (dynamic_cast<juce::Slider*> (component), nullptr);
        }
        if (row.text != nullptr)
        {
            // The button helper throws if the child is not a TextButton, so a row's text also
            // checks that child's type.
            EXPECT_EQ (button (row.index).getButtonText(), row.text);
        }
    }

    EXPECT_NE (dynamic_cast<QuorvelAudio::SectionPanel*> (editor->getChildComponent (impactPanel)), nullptr);
    EXPECT_NE (dynamic_cast<QuorvelAudio::SectionPanel*> (editor->getChildComponent (tonePanel)), nullptr);
    EXPECT_NE (dynamic_cast<GearButton*> (editor->getChildComponent (gearButton)), nullptr);
    EXPECT_NE (dynamic_cast<GainTrace*> (editor->getChildComponent (gainTrace)), nullptr);
    EXPECT_NE (dynamic_cast<LevelMeters*> (editor->getChildComponent (levelMeters)), nullptr);
    EXPECT_NE (dynamic_cast<SettingsOverlay*> (editor->getChildComponent (settingsOverlay)), nullptr);
}

TEST_F (LayoutTest, PanelsLetClicksThroughToTheirKnobs)
{
    for (const auto index : { impactPanel, tonePanel })
    {
        bool self = true, children = true;
        // Both flags must come back false: the panels take no clicks themselves and pass none to
        // their children.
        editor->getChildComponent (index)->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }

    // The large knobs lie under their panels but receive the clicks there.
    EXPECT_EQ (editor->getComponentAt (135, 350), &knob (impactKnob));
    // (385, 350) lies inside both the tone panel and the tone knob, yet the knob is the one found.
    EXPECT_EQ (editor->getComponentAt (385, 350), &knob (toneKnob));
}

TEST_F (LayoutTest, KnobsAreBoundToTheirParametersWithTheirAccents)
{
    const struct
    {
        Child index;
        const juce::String& id;
        float value; // away from the default
        juce::Colour fill;
    } knobs[] = {
        { inputGainKnob, IDs::inputGain, -6.5f, Colors::teal },
        { outputGainKnob, IDs::outputGain, 3.0f, Colors::teal },
        { mixKnob, IDs::mix, 42.0f, Colors::teal },
        { impactKnob, IDs::impact, -35.0f, Colors::warm },
        { toneKnob, IDs::tone, 64.0f, Colors::teal },
        { impactFreqKnob, IDs::impactFreq, 85.0f, Colors::warm },
        { toneFreqKnob, IDs::toneFreq, 180.0f, Colors::teal },
        { focusKnob, IDs::focus, 20.0f, Colors::mint },
        { rangeKnob, IDs::range, 200.0f, Colors::rose },
    };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.id);
        auto& slider = knob (k.index);

        // Setting the plain value through the processor must move the slider to the same plain
        // value, within 1e-4.
        setPlain (processor, k.id, k.value);
        EXPECT_NEAR (slider.getValue(), k.value, 1.0e-4);

        EXPECT_EQ (slider.findColour (juce::Slider::rotarySliderFillColourId), k.fill);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);

        // And the other way round: the knob moves the parameter.
        const auto& range = parameter (processor, k.id).getNormalisableRange();
        // range.start is the lowest plain value. Setting the slider there synchronously must write
        // it back to the parameter.
        slider.setValue (range.start, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (processor, k.id), range.start);
    }
}

TEST_F (LayoutTest, SettingsOverlayLayout)
{
    auto& o = overlay();
    // The UI Size row below Oversampling makes the panel one row taller;
    // it grows downwards, and what lies below the row moves down with it.
    EXPECT_EQ (o.getPanelBounds(), juce::Rectangle<int> (100, 130, 320, 310));
    // The close button sits 8 pixels inside the panel's top right corner: 130 + 8 = 138, and 390 +
    // 22 = 412, which is 420 - 8.
    EXPECT_EQ (o.closeButton.getBounds(), juce::Rectangle<int> (390, 138, 22, 22));
    EXPECT_EQ (o.oversamplingLabel.getBounds(), juce::Rectangle<int> (124, 180, 110, 24));
    EXPECT_EQ (o.oversamplingBox.getBounds(), juce::Rectangle<int> (240, 180, 140, 24));
    // The UI Size row sits 30 pixels below the Oversampling row.
    EXPECT_EQ (o.uiSizeLabel.getBounds(), juce::Rectangle<int> (124, 210, 110, 24));
    EXPECT_EQ (o.uiSizeBox.getBounds(), juce::Rectangle<int> (240, 210, 140, 24));
    EXPECT_EQ (o.resetAllButton.getBounds(), juce::Rectangle<int> (165, 260, 190, 30));

    // The close button's text is the single multiplication-sign character.
    EXPECT_EQ (o.closeButton.getButtonText(), juce::String::charToString (0x00D7));
    EXPECT_EQ (o.oversamplingLabel.getText(), "Oversampling");
    EXPECT_EQ (o.uiSizeLabel.getText(), "UI Size");
    EXPECT_EQ (o.uiSizeBox.getNumItems(), 5);
    // Five size choices; the third, at index 2, is "150 %".
    EXPECT_EQ (o.uiSizeBox.getItemText (2), "150 %");
    EXPECT_EQ (o.resetAllButton.getButtonText(), "Reset All Parameters");

    const juce::StringArray items { "Off", "2x", "4x" };
    // Stops before indexing if the count differs from the expected three.
    ASSERT_EQ (o.oversamplingBox.getNumItems(), items.size());
    for (int i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (o.oversamplingBox.getItemText (i), items[i]);
        // Item IDs are 1-based: "Off" is 1 and "4x" is 3, which BehaviourTest relies on when it
        // checks the selected ID.
        EXPECT_EQ (o.oversamplingBox.getItemId (i), i + 1);
    }
}
} // namespace
