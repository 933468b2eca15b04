// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KelvoProcessor.h"

// The engine's running state, for tests that compare it bit for bit, check
// what a block left behind or arrange a state to start from. Made from a
// const engine (the processor's, say) it is a read-only view.
template <typename Engine>
class KelvoProcessorProbe
{
public:
    explicit KelvoProcessorProbe (Engine& e) noexcept : engine (e) {}

    auto& crossoverLowpass() const noexcept { return engine.crossoverLowpass; }
    auto& bandFilters() const noexcept { return engine.bandFilters; }
    auto& fastFollowers() const noexcept { return engine.fastFollowers; }
    auto& slowFollowers() const noexcept { return engine.slowFollowers; }
    auto& smoothedGain() const noexcept { return engine.smoothedGain; }
    auto& detectorLevel() const noexcept { return engine.detectorLevel; }

    auto& matchInEnergy() const noexcept { return engine.matchInEnergy; }
    auto& matchOutEnergy() const noexcept { return engine.matchOutEnergy; }
    auto& matchSampleCount() const noexcept { return engine.matchSampleCount; }
    auto& matchGain() const noexcept { return engine.matchGain; }
    auto& matchCoeff() const noexcept { return engine.matchCoeff; }
    auto& matchTarget() const noexcept { return engine.matchTarget; }
    auto& matchApplied() const noexcept { return engine.matchApplied; }

    auto& lowBuffer() const noexcept { return engine.lowBuffer; }
    auto& highBuffer() const noexcept { return engine.highBuffer; }

    auto& sampleRate() const noexcept { return engine.sampleRate; }
    auto& crossoverFreq() const noexcept { return engine.crossoverFreq; }
    auto& impactGain() const noexcept { return engine.impactGain; }
    auto& toneGain() const noexcept { return engine.toneGain; }
    auto& focusAmount() const noexcept { return engine.focusAmount; }
    auto& gainMatchOn() const noexcept { return engine.gainMatchOn; }
    auto& auditionMode() const noexcept { return engine.auditionMode; }
    auto& gainRiseCoeff() const noexcept { return engine.gainRiseCoeff; }
    auto& gainFallCoeff() const noexcept { return engine.gainFallCoeff; }
    auto& bandFrequencies() const noexcept { return engine.bandFrequencies; }

    // Holds every band's followers still (coefficients of 1) at the given
    // envelopes, so the detector sees a fixed transient ratio.
    void holdFollowers (float fast, float slow) const noexcept
    {
        for (int ch = 0; ch < KelvoProcessor::maxChannels; ++ch)
            for (int b = 0; b < KelvoProcessor::numBands; ++b)
            {
                engine.fastFollowers[ch][b].attack = engine.fastFollowers[ch][b].release = 1.0f;
                engine.slowFollowers[ch][b].attack = engine.slowFollowers[ch][b].release = 1.0f;
                engine.fastFollowers[ch][b].state = fast;
                engine.slowFollowers[ch][b].state = slow;
            }
    }

private:
    Engine& engine;
};

template <typename Engine>
KelvoProcessorProbe (Engine&) -> KelvoProcessorProbe<Engine>;
