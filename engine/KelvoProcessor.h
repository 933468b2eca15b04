// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BandFilter.h"
#include "EnvelopeFollower.h"
#include "LinkwitzRileyLowpass.h"
#include "StageKernel.h"
#include "StageKernels.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

template <typename Engine>
class KelvoProcessorProbe;

// The signal engine: splits off the low band, follows its transients in eight
// narrow bands and slides the low band's gain between a tone gain (sustain)
// and an impact gain (attacks), with a slow automatic level match behind it.
class KelvoProcessor
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numBands = DetectorConstants::numBands;

    // The detector's band centres in Hz, lowest first.
    static constexpr std::array<float, numBands> bandCentres { 35.0f, 42.0f, 50.0f, 60.0f,
                                                               72.0f, 86.0f, 103.0f, 123.0f };

    using Audition = StageMath::Audition;
    static constexpr Audition full = StageMath::full;
    static constexpr Audition impactOnly = StageMath::impactOnly;
    static constexpr Audition toneOnly = StageMath::toneOnly;
    static constexpr Audition delta = StageMath::delta;

    // This block's smoothed parameter values in their plain units.
    struct BlockParameters
    {
        float impact;     // percent, -100 to 100
        float tone;       // percent, -100 to 100
        float focus;      // percent, 0 to 100
        float range;      // crossover, Hz
        float impactFreq; // Hz
        float toneFreq;   // Hz
        int audition;     // choice index
        bool gainMatch = true;
    };

    // The code that runs the crossover, the detector and the gain stage. All
    // three give the same result to the bit; scalar is the straightforward
    // reference the other two are held against, baseline runs the detector's
    // bands as four lanes per SSE2 or NEON register (portable code elsewhere)
    // and avx2 as eight per AVX2 register, on CPUs that have it.
    enum class Kernel
    {
        scalar,
        baseline,
        avx2
    };

    // The fastest kernel this CPU runs.
    static Kernel fastestKernel() noexcept;

    KelvoProcessor() = default;

    // Low-band gain for an impact or tone setting: a signed square law from
    // -15 dB at -100 % through 0 dB to +15 dB at +100 %.
    static float shapeGain (float percent) noexcept;

    // How strongly the transient ratio counts: 2 at focus 0, 6 at focus 1.
    static float sensitivity (float focusAmount) noexcept { return 2.0f + 4.0f * focusAmount; }

    // A band at impactFreq counts fully, one half an impactFreq away or further
    // counts half.
    static float bandWeight (float bandFrequency, float impactFreq) noexcept
    {
        const float d = std::abs (bandFrequency - impactFreq) / impactFreq;
        return 0.5f + 0.5f * std::max (0.0f, 1.0f - 2.0f * d);
    }

    // The gain the low band is steered to for detector level D: tone gain at
    // 0, impact gain at 1. A cut follows sqrt(D) so it sets in early.
    static float targetGain (float D, float impactGain, float toneGain) noexcept
    {
        return StageMath::targetGain (D, impactGain, toneGain);
    }

    static constexpr float minLowGain = StageMath::minLowGain;
    static constexpr float maxLowGain = StageMath::maxLowGain;

    void prepare (double newSampleRate, int maxBlockSize);
    void reset() noexcept;

    void setBlockParameters (const BlockParameters& block) noexcept;
    // True when the block can pass through untouched: impact and tone at
    // unity, Full audition, and the stage's smoothed gains settled at unity.
    bool isNeutral() const noexcept;

    // Split, impact/tone stage and gain match over the first numSamples
    // samples of the buffer's first one or two channels, in place. In a
    // neutral block only the level correction moves: back to unity, if the
    // last block ended with one applied.
    void process (juce::AudioBuffer<float>& buffer, int numSamples);

    // After the input was cut off for a while (the host's bypass), the
    // crossover starts from rest: its memory holds audio from before.
    void restartCrossover() noexcept { crossoverLowpass.reset(); }

    // The gain match's present factor, kept while it pauses.
    float getMatchGain() const noexcept { return matchGain; }

    // The smallest and largest smoothed low-band gain of the last block with
    // audio, over its samples and channels: what the stage applied in Full,
    // and in the other auditions what Full would apply. Unity after a neutral
    // block, and after a block that left the stage's state non-finite.
    GainRange getBlockGainRange() const noexcept { return blockGainRange; }

    // AVX2 on a CPU without it falls back to the baseline kernel.
    void setKernel (Kernel newKernel) noexcept;
    Kernel getKernel() const noexcept { return kernel; }

private:
    // Tests read the running state through it, for bit-exact comparisons.
    template <typename Engine>
    friend class KelvoProcessorProbe;

    // The stage's per-block constants, worked out again only after one of
    // their inputs changed: at small blocks their exponentials, powers and
    // band weights would otherwise cost a noticeable share of every block.
    const StageConstants& stageConstants() noexcept;
    StageChannel stageChannel (juce::AudioBuffer<float>& buffer, int ch) noexcept;
    void runScalarChannel (const StageChannel& io, const StageConstants& c, int numSamples) noexcept;
    void runFastStage (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    // The stage alone, on the bands already in lowBuffer and highBuffer.
    void applyImpactTone (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    void ensureWorkCapacity (int numSamples);
    void splitBands (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
    void measureGainMatch (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double referenceEnergy) noexcept;
    float glideMatchGain (int numSamples) noexcept;
    void applyCorrection (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float correction) noexcept;
    void clearStateIfNotFinite (int numChannels) noexcept;
    GainRange gainRangeOver (int numChannels) const noexcept;

    LinkwitzRileyLowpass crossoverLowpass;

    BandFilter bandFilters[maxChannels][numBands];
    EnvelopeFollower fastFollowers[maxChannels][numBands];
    EnvelopeFollower slowFollowers[maxChannels][numBands];

    float smoothedGain[maxChannels] { 1.0f, 1.0f }; // unity until the stage has run
    GainRange channelGainRanges[maxChannels] {};
    GainRange blockGainRange { 1.0f, 1.0f };
    float detectorLevel[maxChannels] {};
    float gainRiseCoeff = 0.0f;
    float gainFallCoeff = 0.0f;

    double matchInEnergy = 0.0;
    double matchOutEnergy = 0.0;
    int32_t matchSampleCount = 0;
    float matchGain = 1.0f;
    float matchCoeff = 0.0f;
    float matchTarget = 1.0f;
    float matchApplied = 1.0f; // the correction the last block ended on

    juce::AudioBuffer<float> lowBuffer;
    juce::AudioBuffer<float> highBuffer;

    double sampleRate = 44100.0;
    float crossoverFreq = 120.0f;
    float impactFreq = 60.0f;
    float toneFreq = 100.0f;
    float impactGain = 1.0f;
    float toneGain = 1.0f;
    float impactPercent = 0.0f; // what impactGain and toneGain were shaped from
    float tonePercent = 0.0f;
    float focusAmount = 0.5f;
    int32_t auditionMode = full;
    bool gainMatchOn = true;
    float bandFrequencies[numBands] {};

    StageConstants cachedStageConstants {};
    bool stageConstantsStale = true;
    int glideLength = -1; // the block length glideFactor was raised for
    float glideFactor = 1.0f;

    Kernel kernel = fastestKernel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvoProcessor)
};
