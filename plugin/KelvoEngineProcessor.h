// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActivityFifo.h"
#include "BypassFade.h"
#include "FiniteParameter.h"
#include "GainMatchSwitch.h"
#include "KelvoProcessor.h"
#include "ParamSmoother.h"
#include "ParameterTable.h"
#include "PresetManager.h"
#include "SmoothingPower.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The object a host talks to: buses, capabilities, parameters, state, and the
// audio path around the signal engine.
class KelvoEngineProcessor final : public juce::AudioProcessor
{
public:
    KelvoEngineProcessor();
    ~KelvoEngineProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // The host's own bypass (the switch a format wrapper adds when the
    // plug-in has none): faded in and out rather than switched.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // setStateInformation, telling whether the blob was a state it could
    // load: foreign or damaged blobs leave the parameters as they are.
    bool loadState (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The GAIN MATCH switch: not a host parameter, but saved with the state.
    bool isGainMatchOn() const noexcept { return gainMatch.isOn(); }
    void setGainMatch (bool on) { gainMatch.set (on); }
    juce::Value& getGainMatchValue() noexcept { return gainMatch.getValue(); }

    // The engine's running state, read-only.
    const KelvoProcessor& getEngine() const noexcept { return engine; }
    // Which of the engine's kernels runs (the benchmarks compare them).
    void setEngineKernel (KelvoProcessor::Kernel kernel) noexcept { engine.setKernel (kernel); }

    // Peak levels of the last block after input and after output gain.
    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> outputLevel { 0.0f };

    // One record per block with audio, for the editor's activity display to
    // read on the message thread.
    ActivityFifo& getActivityFifo() noexcept { return activity; }

private:
    // Built before the parameter tree, as the members below are in order.
    KelvoProcessor engine;

public:
    juce::AudioProcessorValueTreeState parameters;
    PresetManager presetManager;

private:
    using Parameter = ParameterLayout::Parameter;

    // One parameter as the audio thread reads it, once per block: its latest
    // finite value, and the smoother that follows it where it glides.
    struct BlockValue
    {
        FiniteParameter raw;
        ParamSmoother smoother {};
        SmoothingPower power {};
    };

    template <std::size_t... Index>
    static std::array<BlockValue, sizeof...(Index)> makeBlockValues (juce::AudioProcessorValueTreeState& tree,
                                                                     std::index_sequence<Index...>)
    {
        return { { BlockValue { FiniteParameter (tree, ParameterLayout::specs[Index].id) }... } };
    }

    BlockValue& valueOf (Parameter p) noexcept { return values[static_cast<size_t> (p)]; }
    void prepareSmoothers (double sampleRate);
    float advance (Parameter p, int numSamples) noexcept;
    void processOrBypass (juce::AudioBuffer<float>& buffer, bool bypassed);
    void process (juce::AudioBuffer<float>& buffer);
    void passThrough (const juce::AudioBuffer<float>& buffer, int numSamples, bool hasAudio) noexcept;
    void publishActivity (int numSamples, bool engineRan) noexcept;
    void mixWithDry (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float wet) noexcept;

    GainMatchSwitch gainMatch;
    ActivityFifo activity;
    std::array<BlockValue, ParameterLayout::numParameters> values;

    juce::AudioBuffer<float> dryBuffer;

    // The untouched input of a block the bypass fades over.
    juce::AudioBuffer<float> bypassInput;
    BypassFade bypassFade;
    bool enginePaused = false; // a bypassed block of audio went by without it

    // The rate prepared for: a tool may prepare without telling the base class.
    double preparedSampleRate = 0.0;

    // The input gain, output gain and wet share the last block ended on: a
    // block that changes one ramps it from there rather than stepping.
    float inputGainApplied = 1.0f;
    float outputGainApplied = 1.0f;
    float wetApplied = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvoEngineProcessor)
};
