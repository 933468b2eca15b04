// SPDX-License-Identifier: GPL-3.0-or-later
#include "KelvoEngineProcessor.h"

#include "KelvoEngineEditor.h"
#include "OnePole.h"
#include "ParameterLayout.h"
#include "StateReader.h"

#include <utility>

namespace
{
constexpr int maxChannels = KelvoProcessor::maxChannels;

// The shortest fade of the host's bypass: long enough to turn a switch into
// a slope, short enough that a block of 64 or more at 48 kHz fades in one.
constexpr double minBypassFadeSeconds = 0.001;

constexpr float gainThresholdDb = 0.01f;  // closer to 0 dB is left alone
constexpr float silenceDb = -100.0f;

// The attribute on the saved state's root that says the GAIN MATCH switch is
// off; a state saved with the switch on carries none.
constexpr const char* gainMatchAttribute = "gainMatch";

// A level in dB as a gain: unity within a hundredth of a decibel of 0, so
// such a level is not applied at all, and silence at -100 dB and below.
float levelGain (float dB) noexcept
{
    if (std::abs (dB) <= gainThresholdDb)
        return 1.0f;

    return dB > silenceDb ? std::pow (10.0f, dB / 20.0f) : 0.0f;
}

// Applies this block's gain, ramped from the gain the last block ended on
// when the two differ; a steady gain is one multiply, and none at unity.
void applyLevel (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float& applied, float gain) noexcept
{
    if (gain != applied || gain != 1.0f)
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.applyGainRamp (ch, 0, numSamples, applied, gain);

    applied = gain;
}

// Moves the buffer's own signal from share `from` to share `to` against
// `other` across the block, stepping the way a gain ramp does: the first
// sample at the old share.
void crossfade (juce::AudioBuffer<float>& buffer,
                const juce::AudioBuffer<float>& other,
                int numChannels,
                int numSamples,
                float from,
                float to) noexcept
{
    const float step = (to - from) / static_cast<float> (numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* out = buffer.getWritePointer (ch);
        const float* in = other.getReadPointer (ch);
        float w = from;

        for (int i = 0; i < numSamples; ++i)
        {
            out[i] = w * out[i] + (1.0f - w) * in[i];
            w += step;
        }
    }
}

void ensureCapacity (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    // Only a host that breaks its promised block size or layout gets here.
    if (buffer.getNumChannels() < numChannels || buffer.getNumSamples() < numSamples)
        buffer.setSize (juce::jmax (numChannels, buffer.getNumChannels()),
                        juce::jmax (numSamples, buffer.getNumSamples()),
                        false, false, true);
}

void copyChannels (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int numChannels, int numSamples)
{
    ensureCapacity (destination, numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        destination.copyFrom (ch, 0, source, ch, 0, numSamples);
}
} // namespace

KelvoEngineProcessor::KelvoEngineProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Parameters", ParameterLayout::createParameterLayout()),
      presetManager (parameters),
      values (makeBlockValues (parameters, std::make_index_sequence<ParameterLayout::numParameters>()))
{
}

KelvoEngineProcessor::~KelvoEngineProcessor() = default;

const juce::String KelvoEngineProcessor::getName() const
{
    return "Kelvo Engine";
}

//==============================================================================
void KelvoEngineProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    prepareSmoothers (sampleRate);
    inputGainApplied = levelGain (valueOf (Parameter::inputGain).smoother.current);
    outputGainApplied = levelGain (valueOf (Parameter::outputGain).smoother.current);
    wetApplied = valueOf (Parameter::mix).smoother.current / 100.0f;

    dryBuffer.setSize (getTotalNumInputChannels(), samplesPerBlock);
    bypassInput.setSize (getTotalNumInputChannels(), samplesPerBlock);
    bypassFade.prepare (juce::roundToInt (sampleRate * minBypassFadeSeconds));
    engine.prepare (sampleRate, samplesPerBlock);
}

void KelvoEngineProcessor::prepareSmoothers (double sampleRate)
{
    for (const auto& spec : ParameterLayout::specs)
    {
        auto& value = valueOf (spec.parameter);
        const bool glides = spec.smoothingSeconds > 0.0f && sampleRate > 0.0;
        value.smoother.prepare (glides ? onePoleCoefficient (sampleRate, spec.smoothingSeconds) : 0.0f, value.raw.load());
    }
}

// The smoother's value for this block, moved towards the parameter's latest.
float KelvoEngineProcessor::advance (Parameter p, int numSamples) noexcept
{
    auto& value = valueOf (p);
    value.smoother.target = value.raw.load();
    value.smoother.advance (numSamples, value.power);
    return value.smoother.current;
}

void KelvoEngineProcessor::releaseResources() {}

void KelvoEngineProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processOrBypass (buffer, false);
}

void KelvoEngineProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processOrBypass (buffer, true);
}

void KelvoEngineProcessor::processOrBypass (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    const int numSamples = buffer.getNumSamples();

    const bool hasAudio = numChannels > 0 && numSamples > 0;

    // No switch under way, or a block without audio, which takes no step of
    // a fade: processed as ever, or passed through as it came.
    if (bypassFade.isSettled (bypassed) || ! hasAudio)
    {
        if (! bypassed)
            process (buffer);
        else
            passThrough (buffer, numSamples, hasAudio);

        return;
    }

    // A switch: the block is processed as usual, then faded against what
    // came in. Processing goes on until the fade-out is complete.
    copyChannels (bypassInput, buffer, numChannels, numSamples);

    // Back from a pause the engine carries on where it stopped, all but the
    // crossover: its few milliseconds of memory describe the input from
    // before the bypass, and the boosted low band would play that back as a
    // thump. From rest, the low band rises with the input instead.
    if (std::exchange (enginePaused, false))
        engine.restartCrossover();

    process (buffer);

    const auto shares = bypassFade.advance (bypassed, numSamples);
    crossfade (buffer, bypassInput, numChannels, numSamples, shares.from, shares.to);
    outputLevel = buffer.getMagnitude (0, numSamples);
}

void KelvoEngineProcessor::passThrough (const juce::AudioBuffer<float>& buffer, int numSamples, bool hasAudio) noexcept
{
    // Nothing runs: the engine (gain match included), the smoothers and the
    // levels the gains ramp from stay where the fade-out left them, so the
    // return carries on from there. A setting changed meanwhile then glides
    // in after the return like any other change.
    enginePaused = enginePaused || hasAudio;

    const float level = hasAudio ? buffer.getMagnitude (0, numSamples) : 0.0f;
    inputLevel = level;
    outputLevel = level;
}

void KelvoEngineProcessor::process (juce::AudioBuffer<float>& buffer)
{
    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    const int numSamples = buffer.getNumSamples();

    // A block without audio leaves the applied levels where they are, so the
    // next one ramps from what was last heard.
    const bool hasAudio = numChannels > 0 && numSamples > 0;

    const float inputDb = advance (Parameter::inputGain, numSamples);
    const float outputDb = advance (Parameter::outputGain, numSamples);
    const float mixPercent = advance (Parameter::mix, numSamples);

    if (hasAudio)
        applyLevel (buffer, numChannels, numSamples, inputGainApplied, levelGain (inputDb));

    copyChannels (dryBuffer, buffer, numChannels, numSamples);

    inputLevel = numChannels > 0 ? buffer.getMagnitude (0, numSamples) : 0.0f;

    KelvoProcessor::BlockParameters block {};
    block.impact = advance (Parameter::impact, numSamples);
    block.tone = advance (Parameter::tone, numSamples);
    block.focus = advance (Parameter::focus, numSamples);
    block.range = advance (Parameter::range, numSamples);
    block.audition = static_cast<int> (valueOf (Parameter::audition).raw.load());
    block.impactFreq = advance (Parameter::impactFreq, numSamples);
    block.toneFreq = advance (Parameter::toneFreq, numSamples);
    block.gainMatch = gainMatch.isOn();
    engine.setBlockParameters (block);

    // The engine skips its stage in a neutral block by itself, but still
    // glides a level correction it was applying back to unity.
    engine.process (buffer, numSamples);

    if (hasAudio)
    {
        mixWithDry (buffer, numChannels, numSamples, mixPercent / 100.0f);
        applyLevel (buffer, numChannels, numSamples, outputGainApplied, levelGain (outputDb));
    }

    outputLevel = numChannels > 0 ? buffer.getMagnitude (0, numSamples) : 0.0f;
}

void KelvoEngineProcessor::mixWithDry (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float wet) noexcept
{
    const float from = wetApplied;
    wetApplied = wet;

    // Always computed, even at 100 % wet: with flush-to-zero on, this is
    // also what turns subnormal input into zeros on the neutral path.
    if (wet == from)
    {
        const float dryGain = 1.0f - wet;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* out = buffer.getWritePointer (ch);
            const float* dry = dryBuffer.getReadPointer (ch);

            for (int i = 0; i < numSamples; ++i)
                out[i] = wet * out[i] + dryGain * dry[i];
        }

        return;
    }

    // A changed mix crossfades across the block.
    crossfade (buffer, dryBuffer, numChannels, numSamples, from, wet);
}

//==============================================================================
double KelvoEngineProcessor::getTailLengthSeconds() const { return 0.0; }
bool KelvoEngineProcessor::acceptsMidi() const { return false; }
bool KelvoEngineProcessor::producesMidi() const { return false; }
bool KelvoEngineProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KelvoEngineProcessor::createEditor()
{
    return new KelvoEngineEditor (*this);
}

bool KelvoEngineProcessor::hasEditor() const { return true; }

//==============================================================================
int KelvoEngineProcessor::getNumPrograms() { return 1; }
int KelvoEngineProcessor::getCurrentProgram() { return 0; }
void KelvoEngineProcessor::setCurrentProgram (int) {}

const juce::String KelvoEngineProcessor::getProgramName (int index)
{
    // VST3 hosts validate the program list JUCE publishes for the single
    // program and reject one without a name.
    return index == 0 ? "Default" : juce::String();
}

void KelvoEngineProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void KelvoEngineProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
    {
        // The switch moves the level by up to 6 dB, so a project has to
        // recall it; only "off" is written, which leaves a state saved with
        // it on exactly as it always was.
        if (! gainMatch.isOn())
            xml->setAttribute (gainMatchAttribute, "0");

        copyXmlToBinary (*xml, destData);
    }
}

void KelvoEngineProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A host expects foreign or damaged blobs to be ignored silently.
    loadState (data, sizeInBytes);
}

bool KelvoEngineProcessor::loadState (const void* data, int sizeInBytes)
{
    const auto xml = StateReader::read (data, sizeInBytes, parameters.state.getType().toString());
    if (xml == nullptr)
        return false;

    // Any state that does not say "off", older ones included, turns the
    // switch on. The attribute belongs to the switch, not to the tree.
    const bool on = xml->getStringAttribute (gainMatchAttribute) != "0";
    xml->removeAttribute (gainMatchAttribute);

    parameters.replaceState (juce::ValueTree::fromXml (*xml));
    setGainMatch (on);
    return true;
}

//==============================================================================
bool KelvoEngineProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    const auto& out = layouts.getMainOutputChannelSet();

    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KelvoEngineProcessor();
}
