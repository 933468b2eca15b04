#include "KelvoEngineProcessor.h"

#include "KelvoEngineEditor.h"
#include "OnePole.h"
#include "ParameterLayout.h"
#include "StateReader.h"

namespace
{
constexpr int maxChannels = KelvoProcessor::maxChannels;

constexpr float levelSeconds = 0.02f;     // gains, mix, impact, tone, focus
constexpr float frequencySeconds = 0.05f; // crossover, impact and tone frequency

constexpr float gainThresholdDb = 0.01f;  // closer to 0 dB is left alone
constexpr float silenceDb = -100.0f;

float decibelsToGain (float dB) noexcept
{
    return dB > silenceDb ? std::pow (10.0f, dB / 20.0f) : 0.0f;
}

void applyDecibels (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float dB) noexcept
{
    if (std::abs (dB) <= gainThresholdDb)
        return;

    const float gain = decibelsToGain (dB);

    for (int ch = 0; ch < numChannels; ++ch)
        buffer.applyGain (ch, 0, numSamples, gain);
}

// The smoother's value for this block, moved towards the parameter's latest.
float advance (ParamSmoother& smoother, const std::atomic<float>* raw, int numSamples, SmoothingPower& power) noexcept
{
    smoother.target = raw->load();
    smoother.advance (numSamples, power);
    return smoother.current;
}
} // namespace

KelvoEngineProcessor::KelvoEngineProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Parameters", ParameterLayout::createParameterLayout()),
      presetManager (parameters)
{
    namespace IDs = ParameterLayout::IDs;

    rawInputGain = parameters.getRawParameterValue (IDs::inputGain);
    rawOutputGain = parameters.getRawParameterValue (IDs::outputGain);
    rawMix = parameters.getRawParameterValue (IDs::mix);
    rawImpact = parameters.getRawParameterValue (IDs::impact);
    rawTone = parameters.getRawParameterValue (IDs::tone);
    rawFocus = parameters.getRawParameterValue (IDs::focus);
    rawRange = parameters.getRawParameterValue (IDs::range);
    rawImpactFreq = parameters.getRawParameterValue (IDs::impactFreq);
    rawToneFreq = parameters.getRawParameterValue (IDs::toneFreq);
    rawAudition = parameters.getRawParameterValue (IDs::audition);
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
    dryBuffer.setSize (getTotalNumInputChannels(), samplesPerBlock);
    engine.prepare (sampleRate, samplesPerBlock);
}

void KelvoEngineProcessor::prepareSmoothers (double sampleRate)
{
    const struct
    {
        ParamSmoother& smoother;
        const std::atomic<float>* raw;
        float seconds;
    } table[] = {
        { inputGainSmoother, rawInputGain, levelSeconds },
        { outputGainSmoother, rawOutputGain, levelSeconds },
        { mixSmoother, rawMix, levelSeconds },
        { impactSmoother, rawImpact, levelSeconds },
        { toneSmoother, rawTone, levelSeconds },
        { focusSmoother, rawFocus, levelSeconds },
        { rangeSmoother, rawRange, frequencySeconds },
        { impactFreqSmoother, rawImpactFreq, frequencySeconds },
        { toneFreqSmoother, rawToneFreq, frequencySeconds },
    };

    for (const auto& entry : table)
    {
        const float coefficient = sampleRate > 0.0 ? onePoleCoefficient (sampleRate, entry.seconds) : 0.0f;
        entry.smoother.prepare (coefficient, entry.raw->load());
    }
}

void KelvoEngineProcessor::releaseResources() {}

void KelvoEngineProcessor::ensureDryCapacity (int numChannels, int numSamples)
{
    // Only a host that breaks its promised block size or layout gets here.
    if (dryBuffer.getNumChannels() < numChannels || dryBuffer.getNumSamples() < numSamples)
        dryBuffer.setSize (juce::jmax (numChannels, dryBuffer.getNumChannels()),
                           juce::jmax (numSamples, dryBuffer.getNumSamples()),
                           false, false, true);
}

void KelvoEngineProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    const int numSamples = buffer.getNumSamples();

    const float inputDb = advance (inputGainSmoother, rawInputGain, numSamples, levelPower);
    const float outputDb = advance (outputGainSmoother, rawOutputGain, numSamples, levelPower);
    const float mixPercent = advance (mixSmoother, rawMix, numSamples, levelPower);

    applyDecibels (buffer, numChannels, numSamples, inputDb);

    ensureDryCapacity (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, numSamples);

    inputLevel = numChannels > 0 ? buffer.getMagnitude (0, numSamples) : 0.0f;

    KelvoProcessor::BlockParameters block {};
    block.impact = advance (impactSmoother, rawImpact, numSamples, levelPower);
    block.tone = advance (toneSmoother, rawTone, numSamples, levelPower);
    block.focus = advance (focusSmoother, rawFocus, numSamples, levelPower);
    block.range = advance (rangeSmoother, rawRange, numSamples, frequencyPower);
    block.audition = static_cast<int> (rawAudition->load());
    block.impactFreq = advance (impactFreqSmoother, rawImpactFreq, numSamples, frequencyPower);
    block.toneFreq = advance (toneFreqSmoother, rawToneFreq, numSamples, frequencyPower);
    engine.setBlockParameters (block);

    if (! engine.isNeutral())
        engine.process (buffer, numSamples);

    if (numChannels > 0 && numSamples > 0)
    {
        const float wet = mixPercent / 100.0f;

        const float dryGain = 1.0f - wet;

        // Always computed, even at 100 % wet: with flush-to-zero on, this is
        // also what turns subnormal input into zeros on the neutral path.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* out = buffer.getWritePointer (ch);
            const float* dry = dryBuffer.getReadPointer (ch);

            for (int i = 0; i < numSamples; ++i)
                out[i] = wet * out[i] + dryGain * dry[i];
        }
    }

    applyDecibels (buffer, numChannels, numSamples, outputDb);

    outputLevel = numChannels > 0 ? buffer.getMagnitude (0, numSamples) : 0.0f;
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
        copyXmlToBinary (*xml, destData);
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

    parameters.replaceState (juce::ValueTree::fromXml (*xml));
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
