// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The eleven host-visible parameters, each written down once: identifier,
// name, range, step, skew, default, unit, choices and how the audio path
// smooths it. The parameter layout, the processor, the factory presets and
// the editor all read this table. Hosts store the identifiers and see the
// names, ranges and order: none of them may ever change.
namespace ParameterLayout
{
namespace IDs
{
    inline constexpr const char* inputGain = "inputGain";
    inline constexpr const char* outputGain = "outputGain";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* oversampling = "oversampling";
    inline constexpr const char* impact = "impact";
    inline constexpr const char* tone = "tone";
    inline constexpr const char* focus = "focus";
    inline constexpr const char* range = "range";
    inline constexpr const char* impactFreq = "impactFreq";
    inline constexpr const char* toneFreq = "toneFreq";
    inline constexpr const char* audition = "audition";
} // namespace IDs

// Host index order.
enum class Parameter : std::size_t
{
    inputGain,
    outputGain,
    mix,
    oversampling,
    impact,
    tone,
    focus,
    range,
    impactFreq,
    toneFreq,
    audition
};

inline constexpr std::size_t numParameters = 11;

struct Choices
{
    const char* const* names = nullptr;
    int count = 0;
};

inline constexpr const char* oversamplingNames[] = { "Off", "2x", "4x" };
inline constexpr const char* auditionNames[] = { "Full", "Impact", "Tone", "Delta" };

struct Spec
{
    Parameter parameter;
    const char* id;
    const char* name;
    float minimum, maximum, step, skew, defaultValue;
    const char* unit;        // empty for a choice
    Choices choices;         // none for a number
    float smoothingSeconds;  // 0: the block reads the latest value as it is

    constexpr bool isChoice() const noexcept { return choices.count > 0; }
};

namespace detail
{
    // Gains, mix and the shaping amounts follow within 20 ms; the three
    // frequencies glide slower, as the filters they retune would click.
    inline constexpr float levelSeconds = 0.02f;
    inline constexpr float frequencySeconds = 0.05f;

    // Frequencies get more of a control's travel at the low end.
    inline constexpr float frequencySkew = 0.4f;

    constexpr Spec number (Parameter p, const char* id, const char* name, float minimum, float maximum, float step,
                           float skew, float defaultValue, const char* unit, float seconds)
    {
        return { p, id, name, minimum, maximum, step, skew, defaultValue, unit, {}, seconds };
    }

    template <std::size_t N>
    constexpr Spec choice (Parameter p, const char* id, const char* name, const char* const (&names)[N])
    {
        return { p, id, name, 0.0f, static_cast<float> (N - 1), 1.0f, 1.0f, 0.0f, "", { names, static_cast<int> (N) }, 0.0f };
    }
} // namespace detail

// clang-format off
inline constexpr std::array<Spec, numParameters> specs { {
    detail::number (Parameter::inputGain,  IDs::inputGain,  "Input Gain",  -12.0f,  12.0f, 0.1f, 1.0f,   0.0f, "dB", detail::levelSeconds),
    detail::number (Parameter::outputGain, IDs::outputGain, "Output Gain", -12.0f,  12.0f, 0.1f, 1.0f,   0.0f, "dB", detail::levelSeconds),
    detail::number (Parameter::mix,        IDs::mix,        "Mix",           0.0f, 100.0f, 0.1f, 1.0f, 100.0f, "%",  detail::levelSeconds),
    detail::choice (Parameter::oversampling, IDs::oversampling, "Oversampling", oversamplingNames),
    detail::number (Parameter::impact,     IDs::impact,     "Impact",     -100.0f, 100.0f, 1.0f, 1.0f,   0.0f, "%",  detail::levelSeconds),
    detail::number (Parameter::tone,       IDs::tone,       "Tone",       -100.0f, 100.0f, 1.0f, 1.0f,   0.0f, "%",  detail::levelSeconds),
    detail::number (Parameter::focus,      IDs::focus,      "Focus",         0.0f, 100.0f, 1.0f, 1.0f,  50.0f, "%",  detail::levelSeconds),
    detail::number (Parameter::range,      IDs::range,      "X-Over",       60.0f, 250.0f, 1.0f, detail::frequencySkew, 120.0f, "Hz", detail::frequencySeconds),
    detail::number (Parameter::impactFreq, IDs::impactFreq, "Impact Freq",  30.0f, 200.0f, 1.0f, detail::frequencySkew,  60.0f, "Hz", detail::frequencySeconds),
    detail::number (Parameter::toneFreq,   IDs::toneFreq,   "Tone Freq",    40.0f, 250.0f, 1.0f, detail::frequencySkew, 100.0f, "Hz", detail::frequencySeconds),
    detail::choice (Parameter::audition,   IDs::audition,   "Audition", auditionNames),
} };
// clang-format on

constexpr const Spec& spec (Parameter p) noexcept { return specs[static_cast<std::size_t> (p)]; }

namespace detail
{
    constexpr bool rowsInOrder() noexcept
    {
        for (std::size_t i = 0; i < specs.size(); ++i)
            if (static_cast<std::size_t> (specs[i].parameter) != i)
                return false;
        return true;
    }
} // namespace detail
static_assert (detail::rowsInOrder(), "each row sits at its parameter's host index");
} // namespace ParameterLayout
