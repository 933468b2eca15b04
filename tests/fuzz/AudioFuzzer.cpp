// SPDX-License-Identifier: GPL-3.0-or-later
// A host's calls on one processor, scripted by the fuzzer: preparation at
// 8 to 384 kHz with block sizes of 1 to 8192, blocks of 0 to 3 times the
// prepared size, mono and stereo layouts, parameter changes (positions, or
// text typed into the host's field for a parameter), gain-match toggles,
// state loads, and samples that include NaN, infinities, subnormals and 1e30.
//
// Nothing may crash or trip a sanitizer; a block of finite input gives
// finite output; the gain-match factor stays within 0.5 to 2; typed text
// gives a position within 0 to 1; every parameter stays within its range.

#include "FuzzSupport.h"
#include "support/TestSignals.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
using namespace kelvo::fuzz;

constexpr int maxPreparedBlock = 8192;
constexpr int maxBlock = 3 * maxPreparedBlock;
constexpr int maxOperations = 64;

constexpr std::array<double, 9> commonRates { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0,
                                               96000.0, 176400.0, 192000.0, 384000.0 };

// Finite samples stay within +-1e30: with every gain at its maximum they
// still fit in single precision, so finite input must give finite output.
constexpr float largest = 1.0e30f;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr std::array<float, 10> specialSamples {
    std::numeric_limits<float>::quiet_NaN(), inf, -inf,
    std::numeric_limits<float>::denorm_min(), -1.0e-40f, largest, -largest,
    0.0f, 1.0f, -1.0f
};

enum class Operation : uint8_t
{
    prepare,
    process,
    setParameter,
    toggleGainMatch,
    loadState,
    changeLayout,
    release,
    numOperations
};

struct Host
{
    KelvoEngineProcessor processor;
    juce::AudioBuffer<float> audio { 2, maxBlock };
    std::array<float*, 2> channels {};
    juce::MemoryBlock blob;
    int preparedBlock = 0;
};

void prepareProcessor (Host& host, FuzzedDataProvider& script)
{
    const double rate = script.ConsumeBool()
                          ? commonRates[script.ConsumeIntegralInRange<size_t> (0, commonRates.size() - 1)]
                          : script.ConsumeIntegralInRange (8000, 384000);
    host.preparedBlock = script.ConsumeIntegralInRange (1, maxPreparedBlock);
    host.processor.setRateAndBufferSizeDetails (rate, host.preparedBlock);
    host.processor.prepareToPlay (rate, host.preparedBlock);
}

// A low sine and a kick-like burst at a scripted level, with a few samples
// replaced by scripted values.
void fillBlock (Host& host, FuzzedDataProvider& script, int numChannels, int numSamples)
{
    const float level = script.ConsumeBool() ? script.ConsumeFloatingPointInRange (-2.0f, 2.0f)
                                             : specialSamples[script.ConsumeIntegralInRange<size_t> (0, specialSamples.size() - 1)];
    const float step = script.ConsumeFloatingPointInRange (0.0001f, 0.2f);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* x = host.audio.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            x[i] = level * std::sin (step * static_cast<float> (i + 31 * ch)) * (i % 997 < 50 ? 1.0f : 0.3f);
    }

    if (numSamples == 0)
        return;

    for (int n = script.ConsumeIntegralInRange (0, 8); n > 0; --n)
    {
        const int ch = script.ConsumeIntegralInRange (0, numChannels - 1);
        const int i = script.ConsumeIntegralInRange (0, numSamples - 1);
        host.audio.setSample (ch, i, script.ConsumeBool()
                                       ? specialSamples[script.ConsumeIntegralInRange<size_t> (0, specialSamples.size() - 1)]
                                       : script.ConsumeFloatingPointInRange (-largest, largest));
    }
}

void processBlock (Host& host, FuzzedDataProvider& script)
{
    const int numChannels = host.processor.getTotalNumInputChannels();
    const int numSamples = script.ConsumeIntegralInRange (0, 3 * host.preparedBlock);
    fillBlock (host, script, numChannels, numSamples);

    // The block views exactly the samples fillBlock wrote.
    for (int ch = 0; ch < numChannels; ++ch)
        host.channels[static_cast<size_t> (ch)] = host.audio.getWritePointer (ch);
    juce::AudioBuffer<float> block (host.channels.data(), numChannels, numSamples);
    const bool finiteInput = kelvo::test::allFinite (block);

    juce::MidiBuffer midi;
    host.processor.processBlock (block, midi);

    if (finiteInput)
        require (kelvo::test::allFinite (block),
                 [&] { return "finite input gave non-finite output (" + juce::String (numChannels) + " x "
                              + juce::String (numSamples) + " at " + juce::String (host.processor.getSampleRate()) + " Hz)"; });

    const float matchGain = host.processor.getEngine().getMatchGain();
    require (matchGain >= 0.5f && matchGain <= 2.0f, [&] { return "gain-match factor " + juce::String (matchGain); });
}

void loadState (Host& host, FuzzedDataProvider& script)
{
    switch (script.ConsumeIntegralInRange (0, 2))
    {
        case 0: // the processor's own state, saved a moment ago
            host.processor.getStateInformation (host.blob);
            break;
        case 1: // one parameter written as scripted text
        {
            const auto id = host.processor.getParameters()[script.ConsumeIntegralInRange (0, 10)];
            const auto value = juce::String (script.ConsumeRandomLengthString (24));
            auto xml = juce::XmlElement ("Parameters");
            auto* child = xml.createNewChildElement ("PARAM");
            child->setAttribute ("id", dynamic_cast<juce::RangedAudioParameter*> (id)->getParameterID());
            child->setAttribute ("value", value);
            juce::AudioProcessor::copyXmlToBinary (xml, host.blob);
            break;
        }
        default: // scripted bytes
        {
            const auto bytes = script.ConsumeBytes<uint8_t> (script.ConsumeIntegralInRange<size_t> (0, 256));
            host.blob.replaceAll (bytes.data(), bytes.size());
            break;
        }
    }
    host.processor.setStateInformation (host.blob.getData(), static_cast<int> (host.blob.getSize()));
}

void changeLayout (Host& host, FuzzedDataProvider& script)
{
    const auto set = script.ConsumeBool() ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    // Hosts change the layout while the plug-in is released, then prepare it.
    host.processor.releaseResources();
    require (host.processor.setBusesLayout (layout), [] { return "mono or stereo refused"; });
    host.processor.prepareToPlay (host.processor.getSampleRate(), host.preparedBlock);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider script (data, size);
    Host host;

    // A host always prepares before the first block.
    prepareProcessor (host, script);

    for (int n = 0; n < maxOperations && script.remaining_bytes() > 0; ++n)
    {
        const auto last = static_cast<uint8_t> (Operation::numOperations) - 1;
        switch (static_cast<Operation> (script.ConsumeIntegralInRange<uint8_t> (0, static_cast<uint8_t> (last))))
        {
            case Operation::prepare: prepareProcessor (host, script); break;
            case Operation::process: processBlock (host, script); break;
            case Operation::setParameter:
            {
                auto* p = host.processor.getParameters()[script.ConsumeIntegralInRange (0, 10)];

                // A position, or what a user typed into the host's field for
                // the parameter, which the host turns into one through it.
                const auto typed = script.ConsumeBool();
                const auto text = juce::String (typed ? script.ConsumeRandomLengthString (24) : std::string());
                const float value = typed ? p->getValueForText (text) : script.ConsumeProbability<float>();
                require (value >= 0.0f && value <= 1.0f,
                         [&] { return "text '" + text + "' gave the position " + juce::String (value); });

                p->setValueNotifyingHost (value);
                break;
            }
            case Operation::toggleGainMatch: host.processor.setGainMatch (script.ConsumeBool()); break;
            case Operation::loadState: loadState (host, script); break;
            case Operation::changeLayout: changeLayout (host, script); break;
            case Operation::release: host.processor.releaseResources(); break;
            case Operation::numOperations: break;
        }
        requireParametersInRange (host.processor);
    }

    return 0;
}
