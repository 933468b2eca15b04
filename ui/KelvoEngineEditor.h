// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessibleControls.h"
#include "ControlKeys.h"
#include "GainTrace.h"
#include "GearButton.h"
#include "LevelMeters.h"
#include "QuorvelAudio/SectionPanel.h"
#include "QuorvelAudio/SoftwareLookAndFeel.h"
#include "SettingsOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class KelvoEngineProcessor;

// The plug-in window: nine knobs bound to their parameters, the audition
// buttons, GAIN MATCH, RESET and a gear that opens the settings overlay, in a
// fixed 520 x 540 layout. At most every 33 ms, on the display's refresh, it
// checks what it paints against changes the host makes and repaints only what
// has changed since it was last painted: an idle window costs nothing to draw.
class KelvoEngineEditor : public juce::AudioProcessorEditor,
                          private juce::FocusChangeListener
{
public:
    explicit KelvoEngineEditor (KelvoEngineProcessor&);
    ~KelvoEngineEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    // The host's own scale (VST3 content scale, LV2 ui:scaleFactor); the
    // user's UI size multiplies it.
    void setScaleFactor (float newScale) override;

    // A knob's value read-out: within 0.05 of an integer prints the integer,
    // anything else one decimal; a non-empty unit follows after a space.
    static juce::String readoutText (double value, const juce::String& unit);

    // Repaints what shows a change; run on the display's refresh while the
    // window is on screen (tests call it directly).
    void checkForChanges();

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    void setUpKnobs();
    static void keepValueOnNaN (juce::Slider&, const juce::RangedAudioParameter&);
    void setUpGainMatchButton();
    void setUpAuditionButtons();
    void clickAudition (int mode);
    void resetAllParameters();
    void globalFocusChanged (juce::Component* focused) override;
    void chooseUiSize (int percent);
    void setUpKeyboardAccess();
    std::array<juce::Component*, 15> focusOrder() noexcept;
    void showSettings (bool show);
    juce::Component* focusRingTarget() const;
    juce::Rectangle<float> focusRingArea (const juce::Component&) const;
    void applyScale();
    static void setAsGesture (juce::AudioProcessorParameter&, float normalisedValue);
    void paintHeader (juce::Graphics&) const;
    void tintAuditionButtons();

    static void drawKnobLabel (juce::Graphics&, const juce::Slider&, const juce::String& caption,
                               bool large, const juce::String& unit);

    // The box a knob's value read-out is centred in, below the knob.
    static juce::Rectangle<int> readoutBox (const juce::Slider&, bool large) noexcept;

    int currentAudition() const noexcept;
    void repaintRows (int top, int bottom);
    void drainActivity();

    // Declaration order is destruction order in reverse: every attachment
    // dies before its control, and the look and feel outlives every child.
    KelvoEngineProcessor& processorRef;
    QuorvelAudio::SoftwareLookAndFeel softwareLookAndFeel;

    juce::Slider inputGainKnob, outputGainKnob, mixKnob;
    std::unique_ptr<SliderAttachment> inputGainAttachment, outputGainAttachment, mixAttachment;

    juce::Slider impactKnob, toneKnob, impactFreqKnob, toneFreqKnob, focusKnob, rangeKnob;
    std::unique_ptr<SliderAttachment> impactAttachment, toneAttachment, impactFreqAttachment,
        toneFreqAttachment, focusAttachment, rangeAttachment;

    juce::TextButton impactAuditionButton { "IMPACT" };
    juce::TextButton toneAuditionButton { "TONE" };
    juce::TextButton deltaAuditionButton { "DELTA" };
    std::atomic<float>* auditionValue = nullptr;

    ToggleTextButton gainMatchButton;

    QuorvelAudio::SectionPanel impactPanel;
    QuorvelAudio::SectionPanel tonePanel;

    GearButton gearButton;
    juce::TextButton resetButton { "RESET" };

    // What the audio did lately: the low band's gain and the peak levels.
    GainTrace gainTrace;
    LevelMeters levelMeters;

    SettingsOverlay settingsOverlay;
    std::unique_ptr<ComboBoxAttachment> oversamplingAttachment;

    // Where the version text starts, just after the title. The title and its
    // font never change, so it is measured once, on construction.
    const int versionLeft;

    // What the window shows, or will show once the repaints asked for have
    // run: the value each knob and its read-out show and the audition choice
    // the buttons are tinted for. The timer compares these with the present.
    struct ShownReadout
    {
        const juce::Slider* knob;
        bool large;
        double value;
    };
    std::array<ShownReadout, 9> shownReadouts;
    int shownAudition = 0;

    ControlKeys controlKeys;
    juce::Component::SafePointer<juce::Component> ringShownAround;
    bool keyboardInSettings = false; // the settings were reached with the keyboard

    float hostScale = 1.0f;
    int uiSizePercent = 100;

    juce::VBlankAttachment vBlankAttachment;
    juce::uint32 lastCheckMs = 0;

    // The buttons and the gear, and how each looks: hovered, pressed, on.
    struct ShownControl
    {
        const juce::Component* control;
        int look;
    };
    std::array<ShownControl, 6> shownControls;
    static int lookOf (const juce::Component&) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvoEngineEditor)
};
