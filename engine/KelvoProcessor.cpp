// SPDX-License-Identifier: GPL-3.0-or-later
#include "KelvoProcessor.h"

#include "OnePole.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <limits>

namespace
{
// Detector followers: the fast pair catches the attack, the slow pair the body.
constexpr float fastAttackSeconds = 0.0003f;
constexpr float fastReleaseSeconds = 0.005f;
constexpr float slowAttackSeconds = 0.03f;
constexpr float slowReleaseSeconds = 0.2f;
constexpr float detectorSeconds = 0.01f;

// Low-band gain smoothing: quicker up than down so attacks are not blunted.
constexpr float gainRiseSeconds = 0.02f;
constexpr float gainFallSeconds = 0.05f;

constexpr float maxShapeDb = 15.0f;           // impact and tone at +-100 %
constexpr float neutralTolerance = 0.001f;
constexpr float retuneThresholdHz = 0.5f;

constexpr double matchSeconds = 2.0;          // time constant of the correction
constexpr double matchWindowSeconds = 4.0;
constexpr double matchRmsFloor = 0.0001;      // quieter windows say nothing about level
constexpr float minMatchGain = 0.5f;
constexpr float maxMatchGain = 2.0f;
constexpr float matchDeadBand = 0.001f;

double sumOfSquares (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    // Eight running sums rather than one, each a lane of its own: a single
    // chain of dependent double additions costs more than all the rest of the
    // gain match, and independent lanes let the compiler vectorise.
    constexpr int sums = 8;
    double partial[sums] {};

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* x = buffer.getReadPointer (ch);

        // Squared in double: a finite sample above about 1.8e19 squares to
        // infinity in single precision.
        const auto square = [x] (int i) { return static_cast<double> (x[i]) * static_cast<double> (x[i]); };

        int i = 0;
        for (; i + sums <= numSamples; i += sums)
            for (int j = 0; j < sums; ++j)
                partial[j] += square (i + j);

        for (; i < numSamples; ++i)
            partial[i % sums] += square (i);
    }

    return ((partial[0] + partial[1]) + (partial[2] + partial[3])) + ((partial[4] + partial[5]) + (partial[6] + partial[7]));
}

// Whether two values are the same to the bit: unlike ==, tells -0 from 0, and
// finds a NaN the same as itself, so a cached result of either is the result.
bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

void flushSubnormals (float* x, int numSamples) noexcept
{
    constexpr float smallestNormal = std::numeric_limits<float>::min();

    // Branch-free, so the compiler vectorises it.
    for (int i = 0; i < numSamples; ++i)
    {
        const float a = std::abs (x[i]);
        x[i] = a > 0.0f && a < smallestNormal ? 0.0f : x[i];
    }
}
} // namespace

KelvoProcessor::Kernel KelvoProcessor::fastestKernel() noexcept
{
    return avx2Available() ? Kernel::avx2 : Kernel::baseline;
}

void KelvoProcessor::setKernel (Kernel newKernel) noexcept
{
    kernel = newKernel == Kernel::avx2 && ! avx2Available() ? Kernel::baseline : newKernel;
}

float KelvoProcessor::shapeGain (float percent) noexcept
{
    // Fine control around 0, the full +-15 dB only at the ends.
    const float s = percent / 100.0f;
    return std::pow (10.0f, maxShapeDb * s * std::abs (s) / 20.0f);
}

void KelvoProcessor::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;

    if (lowBuffer.getNumChannels() != maxChannels || lowBuffer.getNumSamples() != maxBlockSize)
        lowBuffer.setSize (maxChannels, maxBlockSize);

    if (highBuffer.getNumChannels() != maxChannels || highBuffer.getNumSamples() != maxBlockSize)
        highBuffer.setSize (maxChannels, maxBlockSize);

    crossoverLowpass.prepare ({ sampleRate, static_cast<juce::uint32> (maxBlockSize), maxChannels });
    crossoverLowpass.setCutoffFrequency (crossoverFreq);

    for (int b = 0; b < numBands; ++b)
        bandFrequencies[b] = bandCentres[static_cast<size_t> (b)];

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        for (int b = 0; b < numBands; ++b)
        {
            bandFilters[ch][b].prepare (sampleRate, bandFrequencies[b]);
            fastFollowers[ch][b].prepare (sampleRate, fastAttackSeconds, fastReleaseSeconds);
            slowFollowers[ch][b].prepare (sampleRate, slowAttackSeconds, slowReleaseSeconds);
        }
    }

    gainRiseCoeff = onePoleCoefficient (sampleRate, gainRiseSeconds);
    gainFallCoeff = onePoleCoefficient (sampleRate, gainFallSeconds);
    matchCoeff = static_cast<float> (std::exp (-1.0 / (matchSeconds * sampleRate)));
    matchGain = 1.0f;
    stageConstantsStale = true;
    glideLength = -1;

    reset();
}

void KelvoProcessor::reset() noexcept
{
    crossoverLowpass.reset();

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        for (int b = 0; b < numBands; ++b)
        {
            bandFilters[ch][b].reset();
            fastFollowers[ch][b].state = 0.0f;
            slowFollowers[ch][b].state = 0.0f;
        }

        smoothedGain[ch] = 1.0f;
    }

    blockGainRange = { 1.0f, 1.0f };
    matchInEnergy = 0.0;
    matchOutEnergy = 0.0;
    matchSampleCount = 0;
    matchGain = 1.0f;
    matchTarget = 1.0f;
    matchApplied = 1.0f;
}

void KelvoProcessor::setBlockParameters (const BlockParameters& block) noexcept
{
    // Each input of the stage's constants is compared to the bit, so a value
    // kept from an earlier block is exactly the one worked out anew.
    const auto update = [this] (auto& current, auto next)
    {
        if constexpr (std::is_same_v<decltype (next), float>)
        {
            if (sameBits (current, next))
                return false;
        }
        else if (current == next)
        {
            return false;
        }

        current = next;
        stageConstantsStale = true;
        return true;
    };

    if (update (impactPercent, block.impact))
        impactGain = shapeGain (block.impact);
    if (update (tonePercent, block.tone))
        toneGain = shapeGain (block.tone);
    update (focusAmount, block.focus / 100.0f);

    // Retuning costs a tangent; small drifts of the smoothed value are ignored.
    if (std::abs (block.range - crossoverFreq) > retuneThresholdHz)
    {
        crossoverFreq = block.range;
        crossoverLowpass.setCutoffFrequency (crossoverFreq);
    }

    update (impactFreq, block.impactFreq);
    toneFreq = block.toneFreq;
    update (auditionMode, static_cast<int32_t> (block.audition));
    gainMatchOn = block.gainMatch;
}

bool KelvoProcessor::isNeutral() const noexcept
{
    // The stage also runs until its smoothed gain has come home: skipped
    // while the low band still carries gain, the output would step.
    const auto settled = [] (float gain) { return std::abs (gain - 1.0f) < neutralTolerance; };

    return settled (impactGain) && settled (toneGain) && auditionMode == full
        && std::all_of (std::begin (smoothedGain), std::end (smoothedGain), settled);
}

void KelvoProcessor::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    jassert (numSamples <= buffer.getNumSamples());

    if (numChannels == 0 || numSamples <= 0)
        return;

    if (isNeutral())
    {
        blockGainRange = { 1.0f, 1.0f };
        applyCorrection (buffer, numChannels, numSamples, 1.0f);
        return;
    }

    ensureWorkCapacity (numSamples);

    // The stage overwrites the buffer, so the level it must match is taken first.
    const bool matching = gainMatchOn && auditionMode == full;
    const double referenceEnergy = matching ? sumOfSquares (buffer, numChannels, numSamples) : 0.0;

    if (kernel != Kernel::scalar)
    {
        runFastStage (buffer, numChannels, numSamples);
    }
    else
    {
        splitBands (buffer, numChannels, numSamples);
        applyImpactTone (buffer, numChannels, numSamples);
    }

    blockGainRange = gainRangeOver (numChannels);

    if (matching)
        measureGainMatch (buffer, numChannels, numSamples, referenceEnergy);

    // While the gain match pauses its factor is kept for when it resumes,
    // but the block glides back to no correction at all.
    applyCorrection (buffer, numChannels, numSamples, matching ? glideMatchGain (numSamples) : 1.0f);

    clearStateIfNotFinite (numChannels);
}

void KelvoProcessor::ensureWorkCapacity (int numSamples)
{
    // Only a host that breaks its promised block size gets here; the memory
    // is kept for later blocks.
    if (lowBuffer.getNumSamples() < numSamples)
    {
        lowBuffer.setSize (maxChannels, numSamples, false, false, true);
        highBuffer.setSize (maxChannels, numSamples, false, false, true);
    }
}

void KelvoProcessor::splitBands (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        lowBuffer.copyFrom (ch, 0, buffer, ch, 0, numSamples);
        float* low = lowBuffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            low[i] = crossoverLowpass.processSample (ch, low[i]);

        // high = input - low, so an untouched low band gives back the input.
        juce::FloatVectorOperations::subtract (highBuffer.getWritePointer (ch),
                                               buffer.getReadPointer (ch),
                                               lowBuffer.getReadPointer (ch),
                                               numSamples);
    }
}

const StageConstants& KelvoProcessor::stageConstants() noexcept
{
    if (! stageConstantsStale)
        return cachedStageConstants;

    auto& c = cachedStageConstants;
    c.cd = onePoleCoefficient (sampleRate, detectorSeconds);
    c.k = sensitivity (focusAmount);

    for (int b = 0; b < numBands; ++b)
        c.weights[b] = bandWeight (bandFrequencies[b], impactFreq);

    c.impactGain = impactGain;
    c.toneGain = toneGain;
    c.gainRise = gainRiseCoeff;
    c.gainFall = gainFallCoeff;
    c.auditionMode = auditionMode;
    stageConstantsStale = false;
    return c;
}

StageChannel KelvoProcessor::stageChannel (juce::AudioBuffer<float>& buffer, int ch) noexcept
{
    return { lowBuffer.getWritePointer (ch),
             highBuffer.getWritePointer (ch),
             buffer.getWritePointer (ch),
             &crossoverLowpass.getCoefficients(),
             crossoverLowpass.getState (ch),
             bandFilters[ch],
             fastFollowers[ch],
             slowFollowers[ch],
             &detectorLevel[ch],
             &smoothedGain[ch],
             &channelGainRanges[ch] };
}

GainRange KelvoProcessor::gainRangeOver (int numChannels) const noexcept
{
    auto range = StageMath::noGainRange();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        StageMath::includeGain (range, channelGainRanges[ch].lowest);
        StageMath::includeGain (range, channelGainRanges[ch].highest);
    }

    // Only a non-finite input leaves no finite gain; the state is cleared
    // after this block, and the gain starts again from unity.
    if (! (std::isfinite (range.lowest) && std::isfinite (range.highest)))
        return { 1.0f, 1.0f };

    return range;
}

void KelvoProcessor::applyImpactTone (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const auto& c = stageConstants();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        runScalarChannel (stageChannel (buffer, ch), c, numSamples);
        flushSubnormals (buffer.getWritePointer (ch), numSamples);
    }
}

void KelvoProcessor::runFastStage (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    const auto& c = stageConstants();

    const auto run = [&] (const auto& io)
    {
        if (kernel == Kernel::avx2)
            runStageChannelsAvx2 (io, c, numSamples);
        else
            runStageChannelsBaseline (io, c, numSamples);
    };

    using Stereo = StageChannel[2];
    using Mono = StageChannel[1];
    if (numChannels == 2)
        run (Stereo { stageChannel (buffer, 0), stageChannel (buffer, 1) });
    else
        run (Mono { stageChannel (buffer, 0) });

    for (int ch = 0; ch < numChannels; ++ch)
        flushSubnormals (buffer.getWritePointer (ch), numSamples);
}

void KelvoProcessor::runScalarChannel (const StageChannel& io, const StageConstants& c, int numSamples) noexcept
{
    float D = *io.detectorLevel;
    float Gs = *io.smoothedGain;
    auto gains = StageMath::noGainRange();

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = io.low[i];
        float m = 0.0f;

        for (int b = 0; b < numBands; ++b)
        {
            const float a = std::abs (io.filters[b].processSample (x));
            const float ef = io.fast[b].process (a);
            const float es = io.slow[b].process (a);
            const float r = (ef - es) / std::max (es, DetectorConstants::ratioFloor);
            const float t = juce::jlimit (0.0f, 1.0f, c.k * r);
            const float tw = t * c.weights[b];

            if (tw > m)
                m = tw;
        }

        io.out[i] = StageMath::outputSample (x, io.high[i], m, c, D, Gs);
        StageMath::includeGain (gains, Gs);
    }

    *io.detectorLevel = D;
    *io.smoothedGain = Gs;
    *io.gainRange = gains;
}

void KelvoProcessor::measureGainMatch (const juce::AudioBuffer<float>& buffer,
                                       int numChannels,
                                       int numSamples,
                                       double referenceEnergy) noexcept
{
    matchInEnergy += referenceEnergy;
    matchOutEnergy += sumOfSquares (buffer, numChannels, numSamples);
    matchSampleCount += numSamples * numChannels;

    const auto windowLength = numChannels * static_cast<int32_t> (matchWindowSeconds * sampleRate);

    if (matchSampleCount >= windowLength)
    {
        const double rmsOut = std::sqrt (matchOutEnergy / matchSampleCount);

        if (rmsOut > matchRmsFloor)
        {
            const double rmsIn = std::sqrt (matchInEnergy / matchSampleCount);
            matchTarget = juce::jlimit (minMatchGain, maxMatchGain, static_cast<float> (rmsIn / rmsOut));
        }

        matchInEnergy = 0.0;
        matchOutEnergy = 0.0;
        matchSampleCount = 0;
    }
}

float KelvoProcessor::glideMatchGain (int numSamples) noexcept
{
    // Towards the last window's verdict with a 2 s time constant. Hosts
    // mostly keep one block length, so its power is kept with it.
    if (numSamples != glideLength)
    {
        glideFactor = std::pow (matchCoeff, static_cast<float> (numSamples));
        glideLength = numSamples;
    }

    matchGain = matchTarget + (matchGain - matchTarget) * glideFactor;
    return matchGain;
}

void KelvoProcessor::applyCorrection (juce::AudioBuffer<float>& buffer,
                                      int numChannels,
                                      int numSamples,
                                      float correction) noexcept
{
    // A ramp from where the last block ended, so starting, stopping and
    // pausing the correction never step; a factor inside the dead band at
    // both ends leaves the block untouched.
    const float g0 = matchApplied;
    const float g1 = correction;

    if (std::abs (g0 - 1.0f) > matchDeadBand || std::abs (g1 - 1.0f) > matchDeadBand)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.applyGainRamp (ch, 0, numSamples, g0, g1);

        matchApplied = g1;
    }
    else
    {
        matchApplied = 1.0f;
    }
}

void KelvoProcessor::clearStateIfNotFinite (int numChannels) noexcept
{
    // One NaN or infinity would otherwise live on in the recursive filters
    // and silence the plug-in for good.
    bool finite = std::isfinite (matchInEnergy) && std::isfinite (matchOutEnergy)
               && std::isfinite (matchGain) && std::isfinite (matchTarget) && std::isfinite (matchApplied)
               && crossoverLowpass.isFinite();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        finite = finite && std::isfinite (detectorLevel[ch]) && std::isfinite (smoothedGain[ch]);

        for (int b = 0; b < numBands; ++b)
            finite = finite && std::isfinite (bandFilters[ch][b].z1) && std::isfinite (bandFilters[ch][b].z2)
                  && std::isfinite (fastFollowers[ch][b].state) && std::isfinite (slowFollowers[ch][b].state);
    }

    if (! finite)
    {
        reset();

        for (auto& level : detectorLevel)
            level = 0.0f;
    }
}
