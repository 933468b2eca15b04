// SPDX-License-Identifier: GPL-3.0-or-later
#include "KelvoEngineEditor.h"

#include "KelvoEngineProcessor.h"
#include "ParameterLayout.h"
#include "QuorvelAudio/Logo.h"
#include "QuorvelAudio/Theme.h"
#include "UiSizeSetting.h"

#include <cmath>

namespace Colors = QuorvelAudio::Colors;
namespace Fonts = QuorvelAudio::Fonts;
namespace IDs = ParameterLayout::IDs;

namespace
{
constexpr int editorWidth = 520;
constexpr int editorHeight = 540;
constexpr juce::uint32 checkIntervalMs = 33; // at most this often, on the display's refresh

constexpr int numAuditionModes = 3; // Impact, Tone, Delta; choice 0 is Full

constexpr int maxTitleLength = 64;

// The focus ring around a control that has keyboard focus.
constexpr float focusRingGap = 3.0f;
constexpr float focusRingThickness = 1.5f;
constexpr float focusRingCorner = 5.0f;

constexpr juce::uint32 gripColour = 0xFF121C26; // the grip alone uses it: not a palette entry

constexpr const char* productTitle = "Kelvo Engine";

juce::Font readoutFont (bool large)
{
    return QuorvelAudio::makeFont (QuorvelAudio::FontLoader::getDMSansTypeface(), large ? 17.0f : 15.0f, -0.01f);
}

juce::Font largeCaptionFont()
{
    return QuorvelAudio::makeFont (QuorvelAudio::FontLoader::getDMSansTypeface(), 13.0f, 0.12f);
}

// Where the version text starts: just after the title's last glyph.
int versionX (const juce::Font& titleFont, const juce::String& title)
{
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (titleFont, title, 0.0f, 0.0f, 1.0e10f, false);
    return static_cast<int> (glyphs.getBoundingBox (0, -1, false).getWidth()) + 30;
}
} // namespace

//==============================================================================
KelvoEngineEditor::KelvoEngineEditor (KelvoEngineProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      impactPanel ("IMPACT", Colors::warm),
      tonePanel ("TONE", Colors::teal),
      versionLeft (versionX (Fonts::title(), productTitle)),
      shownReadouts ({ { { &inputGainKnob, false, 0.0 },
                         { &outputGainKnob, false, 0.0 },
                         { &mixKnob, false, 0.0 },
                         { &impactKnob, true, 0.0 },
                         { &toneKnob, true, 0.0 },
                         { &impactFreqKnob, false, 0.0 },
                         { &toneFreqKnob, false, 0.0 },
                         { &focusKnob, false, 0.0 },
                         { &rangeKnob, false, 0.0 } } }),
      shownControls ({ { { &impactAuditionButton, 0 },
                         { &toneAuditionButton, 0 },
                         { &deltaAuditionButton, 0 },
                         { &gainMatchButton, 0 },
                         { &resetButton, 0 },
                         { &gearButton, 0 } } })
{
    setLookAndFeel (&softwareLookAndFeel);

    setUpKnobs();
    setUpGainMatchButton();

    addAndMakeVisible (impactPanel);
    addAndMakeVisible (tonePanel);

    auditionValue = processorRef.parameters.getRawParameterValue (IDs::audition);
    setUpAuditionButtons();

    gearButton.onClick = [this] { showSettings (true); };
    addAndMakeVisible (gearButton);

    resetButton.setColour (juce::TextButton::buttonColourId, Colors::bgShellMid);
    resetButton.setColour (juce::TextButton::textColourOffId, Colors::textLabel);
    resetButton.onClick = [this] { resetAllParameters(); };
    addAndMakeVisible (resetButton);

    // Records from before the window opened tell of audio long gone.
    processorRef.getActivityFifo().discardAll();
    addAndMakeVisible (gainTrace);
    addAndMakeVisible (levelMeters);

    addChildComponent (settingsOverlay);
    settingsOverlay.onClose = [this]
    {
        showSettings (false);
        repaint();
    };
    // A programmatic click is posted to the message queue and flashes RESET.
    settingsOverlay.onResetAll = [this] { resetButton.triggerClick(); };

    // The box's items are in the parameter's choice order: Off, 2x, 4x.
    oversamplingAttachment = std::make_unique<ComboBoxAttachment> (processorRef.parameters, IDs::oversampling,
                                                                   settingsOverlay.oversamplingBox);

    // The first paint shows the state as it is now.
    for (auto& readout : shownReadouts)
        readout.value = readout.knob->getValue();
    shownAudition = currentAudition();
    for (auto& shown : shownControls)
        shown.look = lookOf (*shown.control);

    setSize (editorWidth, editorHeight);

    uiSizePercent = UiSizeSetting::load();
    setUpKeyboardAccess();

    settingsOverlay.showUiSize (uiSizePercent);
    settingsOverlay.onUiSizeChosen = [this] (int percent) { chooseUiSize (percent); };
    applyScale();

    // The window's own refresh ticks anyway while it is on screen: checking
    // on it costs no wake-up of its own.
    vBlankAttachment = juce::VBlankAttachment (this, [this]
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now - lastCheckMs >= checkIntervalMs)
        {
            lastCheckMs = now;
            checkForChanges();
        }
    });
}

KelvoEngineEditor::~KelvoEngineEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    setLookAndFeel (nullptr);
}

void KelvoEngineEditor::setUpKnobs()
{
    const struct
    {
        juce::Slider& knob;
        std::unique_ptr<SliderAttachment>& attachment;
        const juce::String& parameterID;
        juce::Colour fill;
    } knobs[] = {
        { inputGainKnob, inputGainAttachment, IDs::inputGain, Colors::teal },
        { outputGainKnob, outputGainAttachment, IDs::outputGain, Colors::teal },
        { mixKnob, mixAttachment, IDs::mix, Colors::teal },
        { impactKnob, impactAttachment, IDs::impact, Colors::warm },
        { toneKnob, toneAttachment, IDs::tone, Colors::teal },
        { impactFreqKnob, impactFreqAttachment, IDs::impactFreq, Colors::warm },
        { toneFreqKnob, toneFreqAttachment, IDs::toneFreq, Colors::teal },
        { focusKnob, focusAttachment, IDs::focus, Colors::mint },
        { rangeKnob, rangeAttachment, IDs::range, Colors::rose },
    };

    for (const auto& k : knobs)
    {
        k.knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        k.knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        k.knob.setColour (juce::Slider::textBoxTextColourId, Colors::textValue);
        k.knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        k.knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (k.knob);
        k.knob.setColour (juce::Slider::rotarySliderFillColourId, k.fill);
    }

    // The attachment brings the parameter's range, text conversion and
    // double-click reset to its default.
    for (const auto& k : knobs)
    {
        k.attachment = std::make_unique<SliderAttachment> (processorRef.parameters, k.parameterID, k.knob);
        if (const auto* parameter = processorRef.parameters.getParameter (k.parameterID))
        {
            keepValueOnNaN (k.knob, *parameter);

            // What a screen reader says: the parameter's name as hosts show
            // it, and its own text with its unit ("120 Hz").
            k.knob.setTitle (parameter->getName (maxTitleLength));
            k.knob.setTextValueSuffix (" " + parameter->getLabel());
        }
    }
}

void KelvoEngineEditor::keepValueOnNaN (juce::Slider& knob, const juce::RangedAudioParameter& parameter)
{
    // A host may hand a parameter a value that is not a number, and the
    // attachment passes it on. A slider never settles on NaN: every attempt
    // compares unequal and posts another, and the message thread spins. The
    // knob keeps the value it shows instead; otherwise its range maps and
    // snaps through the parameter's range, as the attachment's does.
    const auto range = parameter.getNormalisableRange();
    juce::NormalisableRange<double> guarded {
        static_cast<double> (range.start),
        static_cast<double> (range.end),
        [range] (double, double, double proportion)
        { return static_cast<double> (range.convertFrom0to1 (static_cast<float> (proportion))); },
        [range] (double, double, double value)
        { return static_cast<double> (range.convertTo0to1 (static_cast<float> (value))); },
        [range, &knob] (double, double, double value)
        { return std::isnan (value) ? knob.getValue() : static_cast<double> (range.snapToLegalValue (static_cast<float> (value))); }
    };
    guarded.interval = static_cast<double> (range.interval);
    guarded.skew = static_cast<double> (range.skew);
    guarded.symmetricSkew = range.symmetricSkew;
    knob.setNormalisableRange (guarded);
}

void KelvoEngineEditor::setUpGainMatchButton()
{
    gainMatchButton.setButtonText ("GAIN MATCH");
    gainMatchButton.setTitle ("Gain Match");
    gainMatchButton.setClickingTogglesState (true);
    // The switch outlives every editor and tells the button of each change,
    // a loaded state's too; a click sets it.
    gainMatchButton.getToggleStateValue().referTo (processorRef.getGainMatchValue());
    gainMatchButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    gainMatchButton.setColour (juce::TextButton::buttonOnColourId, Colors::mint);
    gainMatchButton.setColour (juce::TextButton::textColourOffId, Colors::textLabel);
    gainMatchButton.setColour (juce::TextButton::textColourOnId, Colors::bgDeep);
    addAndMakeVisible (gainMatchButton);
}

void KelvoEngineEditor::setUpAuditionButtons()
{
    int mode = 1;

    impactAuditionButton.setTitle ("Impact audition");
    toneAuditionButton.setTitle ("Tone audition");
    deltaAuditionButton.setTitle ("Delta audition");

    for (auto* button : { &impactAuditionButton, &toneAuditionButton, &deltaAuditionButton })
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, Colors::bgInput);
        button->setColour (juce::TextButton::textColourOffId, Colors::textLabel);
        button->onClick = [this, m = mode++] { clickAudition (m); };
    }
}

//==============================================================================
void KelvoEngineEditor::clickAudition (int mode)
{
    auto* audition = processorRef.parameters.getParameter (IDs::audition);
    if (audition == nullptr)
        return;

    const int current = currentAudition();

    // Clicking the active mode again returns to Full (choice 0).
    setAsGesture (*audition, current == mode ? 0.0f : static_cast<float> (mode) / static_cast<float> (numAuditionModes));
}

void KelvoEngineEditor::resetAllParameters()
{
    for (auto* parameter : processorRef.getParameters())
        setAsGesture (*parameter, parameter->getDefaultValue());
}

void KelvoEngineEditor::setUpKeyboardAccess()
{
    resetButton.setTitle ("Reset");

    // Tab follows the reading order: the header, the top row, the middle
    // row, the IMPACT panel, the TONE panel. A click gives no keyboard
    // focus, so only the keyboard ever brings up a focus ring.
    int position = 0;
    for (auto* control : focusOrder())
    {
        control->setExplicitFocusOrder (++position);
        control->setWantsKeyboardFocus (true);
        control->setMouseClickGrabsKeyboardFocus (false);
        control->addKeyListener (&controlKeys);
    }

    // The window itself takes the keyboard focus a click on its background
    // gives, without a ring: Tab goes on from there to the first control.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);

    // Told of every move of the focus, to move the ring with it.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

bool KelvoEngineEditor::keyPressed (const juce::KeyPress& key)
{
    // The framework moves Tab on from a focused control only; from the
    // window itself it starts at the first control, or with Shift at the last.
    const bool tab = key == juce::KeyPress::tabKey;
    const bool shiftTab = key == juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    if (! hasKeyboardFocus (false) || ! (tab || shiftTab))
        return false;

    auto* container = settingsOverlay.isVisible() ? static_cast<juce::Component*> (&settingsOverlay) : this;
    const auto controls = container->createKeyboardFocusTraverser()->getAllComponents (container);
    if (controls.empty())
        return false;

    (tab ? controls.front() : controls.back())->grabKeyboardFocus();
    return true;
}

std::array<juce::Component*, 15> KelvoEngineEditor::focusOrder() noexcept
{
    return { &resetButton, &gearButton,
             &inputGainKnob, &impactAuditionButton, &toneAuditionButton, &deltaAuditionButton, &outputGainKnob, &mixKnob, &gainMatchButton,
             &focusKnob, &rangeKnob,
             &impactKnob, &impactFreqKnob,
             &toneKnob, &toneFreqKnob };
}

void KelvoEngineEditor::showSettings (bool show)
{
    // While the settings are open the keyboard stays in them; a keyboard
    // user who opened them lands in them, and back on the gear on closing.
    if (show)
        keyboardInSettings = hasKeyboardFocus (true);

    for (auto* control : focusOrder())
        control->setWantsKeyboardFocus (! show);

    settingsOverlay.setVisible (show);

    if (std::exchange (keyboardInSettings, keyboardInSettings && show))
    {
        if (show)
            settingsOverlay.focusFirstControl();
        else
            gearButton.grabKeyboardFocus();
    }
}

juce::Component* KelvoEngineEditor::focusRingTarget() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == this || focused == &settingsOverlay || ! isParentOf (focused))
        return nullptr;

    for (auto* c = focused; c != this; c = c->getParentComponent())
        if (! c->isVisible())
            return nullptr;

    return focused;
}

juce::Rectangle<float> KelvoEngineEditor::focusRingArea (const juce::Component& control) const
{
    return getLocalArea (&control, control.getLocalBounds()).toFloat().expanded (focusRingGap);
}

void KelvoEngineEditor::globalFocusChanged (juce::Component*)
{
    const auto repaintRing = [this] (const juce::Component* control)
    {
        if (control != nullptr)
        {
            const auto area = focusRingArea (*control).getSmallestIntegerContainer().expanded (1);
            repaintRows (area.getY(), area.getBottom());
        }
    };

    repaintRing (ringShownAround.getComponent());
    ringShownAround = focusRingTarget();
    repaintRing (ringShownAround.getComponent());

    if (settingsOverlay.isVisible() && settingsOverlay.hasKeyboardFocus (true))
        keyboardInSettings = true;
}

void KelvoEngineEditor::paintOverChildren (juce::Graphics& g)
{
    if (const auto* control = focusRingTarget())
    {
        g.setColour (Colors::teal);
        g.drawRoundedRectangle (focusRingArea (*control), focusRingCorner, focusRingThickness);
    }
}

void KelvoEngineEditor::chooseUiSize (int percent)
{
    // The window takes the size even where the choice cannot be kept.
    UiSizeSetting::save (percent);
    uiSizePercent = percent;
    applyScale();
}

void KelvoEngineEditor::setScaleFactor (float newScale)
{
    hostScale = newScale;
    applyScale();
}

void KelvoEngineEditor::applyScale()
{
    // The layout stays 520 x 540 in the editor's own coordinates; the
    // framework sizes the window by the scaled bounds and draws everything,
    // text and paths, at the scale, sharp at every size.
    const float scale = hostScale * static_cast<float> (uiSizePercent) / 100.0f;
    if (getTransform() != juce::AffineTransform::scale (scale))
        juce::AudioProcessorEditor::setScaleFactor (scale);
}

void KelvoEngineEditor::setAsGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // A host writing automation in touch or latch mode records a value only
    // inside a gesture.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

int KelvoEngineEditor::currentAudition() const noexcept
{
    // A value that is not a finite choice keeps the tint that shows.
    const float value = auditionValue != nullptr ? auditionValue->load() : 0.0f;
    return std::isfinite (value) ? juce::jlimit (0, numAuditionModes, static_cast<int> (value)) : shownAudition;
}

void KelvoEngineEditor::repaintRows (int top, int bottom)
{
    // Whole rows: where a clip's right edge crosses a filled path, the
    // renderer leaves that column a shade lighter than a full paint does.
    // A clip that ends at the window's edge is painted exactly as in a full
    // paint. The same holds for a control that repaints just itself; the
    // timer repaints its rows after it.
    repaint (0, top, getWidth(), bottom - top);
}

void KelvoEngineEditor::drainActivity()
{
    auto& fifo = processorRef.getActivityFifo();
    ActivityRecord record;
    bool arrived = false;

    // At most one queue's worth: a fast audio thread cannot keep it here.
    for (auto i = ActivityFifo::capacity; i > 0 && fifo.pop (record); --i)
    {
        gainTrace.add (record);
        levelMeters.add (record);
        arrived = true;
    }

    // Each card paints all of its pixels: repainting it alone is exact. A
    // minimised window shows nothing; restored, it is painted whole anyway.
    const auto* peer = getPeer();
    if (arrived && ! (peer != nullptr && peer->isMinimised()))
    {
        gainTrace.repaint();
        levelMeters.repaint();
    }
}

void KelvoEngineEditor::checkForChanges()
{
    drainActivity();

    // Only what shows a change is repainted, together with the controls that
    // repainted themselves for it. A read-out lies below its knob; the text
    // may reach a few pixels beyond its box. A repaint asked for always runs,
    // so what it will draw counts as shown from now on.
    for (auto& readout : shownReadouts)
    {
        if (const double value = readout.knob->getValue(); value != readout.value)
        {
            readout.value = value;
            repaintRows (readout.knob->getY(), readoutBox (*readout.knob, readout.large).getBottom() + 4);
        }
    }

    if (const int audition = currentAudition(); audition != shownAudition)
    {
        shownAudition = audition;
        tintAuditionButtons();
        repaintRows (impactAuditionButton.getY(), impactAuditionButton.getBottom());
    }

    // A button or the gear repaints just itself as the mouse moves over it,
    // presses it or switches it; once per change of look its rows follow, so
    // the column at its right edge is painted as in a full paint again.
    for (auto& shown : shownControls)
    {
        if (const int look = lookOf (*shown.control); look != shown.look)
        {
            shown.look = look;
            repaintRows (shown.control->getY(), shown.control->getBottom());
        }
    }
}

int KelvoEngineEditor::lookOf (const juce::Component& control) noexcept
{
    if (const auto* button = dynamic_cast<const juce::Button*> (&control))
        return static_cast<int> (button->getState()) + (button->getToggleState() ? 4 : 0);

    return control.isMouseOver (false) ? 1 : 0;
}

//==============================================================================
void KelvoEngineEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    gearButton.setBounds (w - 42, 9, 22, 22);
    resetButton.setBounds (w - 104, 8, 48, 24);
    settingsOverlay.setBounds (0, 0, w, h);

    inputGainKnob.setBounds (20, 106, 62, 62);
    mixKnob.setBounds (w - 82, 106, 62, 62);
    outputGainKnob.setBounds (w - 156, 106, 62, 62);

    // Three buttons of 52 with gaps of 4, centred.
    const int row = (w - 164) / 2;
    impactAuditionButton.setBounds (row, 126, 52, 18);
    toneAuditionButton.setBounds (row + 56, 126, 52, 18);
    deltaAuditionButton.setBounds (row + 112, 126, 52, 18);

    gainMatchButton.setBounds (mixKnob.getX() + mixKnob.getWidth() / 2 - 36, 188, 72, 16);

    focusKnob.setBounds (w / 2 - 48, 210, 36, 36);
    rangeKnob.setBounds (w / 2 + 12, 210, 36, 36);

    // Left of FOCUS and right of X-OVER, flush with the panels' outer edges.
    gainTrace.setBounds (14, 206, 172, 64);
    levelMeters.setBounds (w - 186, 206, 172, 64);

    const int panelWidth = (w - 36) / 2;
    impactPanel.setBounds (14, 276, panelWidth, 245);
    tonePanel.setBounds (panelWidth + 22, 276, panelWidth, 245);

    // In each panel the large knob sits 32 below the top, its frequency knob
    // 49 below the large knob.
    const auto placeInPanel = [] (const juce::Component& panel, juce::Slider& large, juce::Slider& frequency)
    {
        const int centre = panel.getX() + panel.getWidth() / 2;
        large.setBounds (centre - 42, panel.getY() + 32, 84, 84);
        frequency.setBounds (centre - 24, large.getBottom() + 49, 48, 48);
    };
    placeInPanel (impactPanel, impactKnob, impactFreqKnob);
    placeInPanel (tonePanel, toneKnob, toneFreqKnob);
}

//==============================================================================
void KelvoEngineEditor::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setGradientFill (juce::ColourGradient (Colors::bgShellTop, 0.0f, 0.0f, Colors::bgShellBottom, 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 12.0f);

    g.setColour (Colors::borderShell);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 12.0f, 1.0f);

    paintHeader (g);

    drawKnobLabel (g, inputGainKnob, {}, false, "dB");
    drawKnobLabel (g, outputGainKnob, {}, false, "dB");
    drawKnobLabel (g, mixKnob, {}, false, "%");

    const auto first = impactAuditionButton.getBounds();
    const auto last = deltaAuditionButton.getBounds();
    QuorvelAudio::drawText (g, "AUDITION", Fonts::label(), Colors::textMuted,
                            juce::Rectangle<int> (first.getX(), first.getY() - 14, last.getRight() - first.getX(), 12).toFloat(),
                            juce::Justification::centred);

    tintAuditionButtons();

    // A hairline across the window that fades out towards both sides.
    juce::ColourGradient fade (juce::Colours::transparentBlack, 0.0f, 188.0f, juce::Colours::transparentBlack, w, 188.0f, false);
    fade.addColour (0.35, Colors::borderDivider);
    fade.addColour (0.65, Colors::borderDivider);
    g.setGradientFill (fade);
    g.fillRect (0, 188, getWidth(), 1);

    drawKnobLabel (g, impactKnob, "IMPACT", true, {});
    drawKnobLabel (g, toneKnob, "TONE", true, {});
    drawKnobLabel (g, impactFreqKnob, "FREQ", false, "Hz");
    drawKnobLabel (g, toneFreqKnob, "FREQ", false, "Hz");
    drawKnobLabel (g, focusKnob, "FOCUS", false, "%");
    drawKnobLabel (g, rangeKnob, "X-OVER", false, "Hz");

    // Short dividers between each large knob's caption and its frequency knob.
    g.setColour (Colors::dividerInner);
    for (const auto& [panel, knob] : { std::pair { &impactPanel, &impactKnob }, std::pair { &tonePanel, &toneKnob } })
        g.fillRoundedRectangle (static_cast<float> (panel->getX() + panel->getWidth() / 2 - 20),
                                static_cast<float> (knob->getBottom() + 36), 40.0f, 1.0f, 0.5f);

    // A grip of three pills, centred on the bottom edge.
    const int grip = (getWidth() - 56) / 2;
    g.setColour (juce::Colour (gripColour));
    for (const int x : { grip, grip + 23, grip + 46 })
        g.fillRoundedRectangle (static_cast<float> (x), h - 9.0f, 10.0f, 2.0f, 1.0f);
}

void KelvoEngineEditor::paintHeader (juce::Graphics& g) const
{
    g.setColour (Colors::borderHeader);
    g.drawLine (0.0f, 40.0f, static_cast<float> (getWidth()), 40.0f, 1.0f);

    // The maker's mark, centred on the header's middle.
    QuorvelAudio::Logo::paint (g, { 20.0f, 20.0f }, 1.0f);

    const auto left = juce::Justification::centredLeft;
    const auto centred = juce::Justification::centred;

    QuorvelAudio::drawText (g, "QUORVEL AUDIO", Fonts::brand(), Colors::textBrand, { 60.0f, 0.0f, 160.0f, 40.0f }, left);

    QuorvelAudio::drawText (g, productTitle, Fonts::title(), Colors::textTitle, { 20.0f, 56.0f, 300.0f, 24.0f }, left);
    QuorvelAudio::drawText (g, "v1.0", Fonts::version(), Colors::textMuted,
                            { static_cast<float> (versionLeft), 62.0f, 60.0f, 14.0f }, left);

    const auto above = [] (const juce::Slider& knob, int widen)
    {
        return juce::Rectangle<int> (knob.getX() - widen, 92, knob.getWidth() + 2 * widen, 14).toFloat();
    };
    QuorvelAudio::drawText (g, "IN", Fonts::label(), Colors::textLabel, above (inputGainKnob, 0), centred);
    QuorvelAudio::drawText (g, "OUT", Fonts::label(), Colors::textLabel, above (outputGainKnob, 0), centred);
    QuorvelAudio::drawText (g, "DRY / WET", Fonts::label(), Colors::textLabel, above (mixKnob, 10), centred);
}

void KelvoEngineEditor::tintAuditionButtons()
{
    const int active = currentAudition();
    int mode = 1;

    // Setting an unchanged colour is free; a changed one repaints the button.
    for (auto* button : { &impactAuditionButton, &toneAuditionButton, &deltaAuditionButton })
        button->setColour (juce::TextButton::buttonColourId,
                           mode++ == active ? Colors::warm.withAlpha (static_cast<juce::uint8> (0x4C)) : Colors::bgInput);
}

juce::String KelvoEngineEditor::readoutText (double value, const juce::String& unit)
{
    // Snapping to zero first keeps "-0" from ever showing.
    const double v = std::abs (value) < 0.05 ? 0.0 : value;
    const double n = std::round (v);
    const auto text = std::abs (v - n) < 0.05 ? juce::String (static_cast<juce::int64> (n)) : juce::String (v, 1);

    return unit.isEmpty() ? text : text + " " + unit;
}

juce::Rectangle<int> KelvoEngineEditor::readoutBox (const juce::Slider& knob, bool large) noexcept
{
    const auto b = knob.getBounds();
    return { b.getCentreX() - 30, b.getBottom() + (large ? 4 : 2), 60, large ? 15 : 13 };
}

void KelvoEngineEditor::drawKnobLabel (juce::Graphics& g, const juce::Slider& knob, const juce::String& caption,
                                       bool large, const juce::String& unit)
{
    const auto b = knob.getBounds();
    const int y = b.getBottom() + (large ? 4 : 2);

    QuorvelAudio::drawText (g, readoutText (knob.getValue(), unit), readoutFont (large), Colors::textValue,
                            readoutBox (knob, large).toFloat(), juce::Justification::centred);

    if (caption.isNotEmpty())
        QuorvelAudio::drawText (g, caption, large ? largeCaptionFont() : Fonts::label(), Colors::textLabel,
                                juce::Rectangle<int> (b.getX() - 20, y + (large ? 17 : 14), b.getWidth() + 40, 14).toFloat(),
                                juce::Justification::centred);
}
