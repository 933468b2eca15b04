// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessorFixture.h"

#include "FactoryPresetLibrary.h"

#include <set>

using namespace kelvo::test;

TEST (FactoryPresets, NamesAreUniqueWhateverTheirCase)
{
    std::set<juce::String> seen;
    for (const auto& preset : FactoryPresets::all)
    {
        // Lower-casing before insertion makes two names that differ only in case collide, so
        // insert's second is false for the later one; finding the upper-cased name must still
        // yield this very table entry.
        EXPECT_TRUE (seen.insert (juce::String (preset.name).toLowerCase()).second) << preset.name;
        EXPECT_NE (juce::String (preset.purpose).trim(), "") << preset.name;
        EXPECT_EQ (FactoryPresetLibrary::find (juce::String (preset.name).toUpperCase()), &preset);
    }
}

TEST (FactoryPresets, EveryValueLiesInItsRangeOnItsStepAndIsSetExactly)
{
    for (const auto& preset : FactoryPresets::all)
    {
        SCOPED_TRACE (preset.name);
        KelvoEngineProcessor processor;
        // Flipping the switch away from the preset's value first means the check below passes only
        // if apply actually sets it.
        processor.setGainMatch (! preset.gainMatch);
        FactoryPresetLibrary::apply (preset, processor);

        for (const auto& [id, value] : preset.settings())
        {
            // Every ID in the table must name one of the processor's parameters; a null here stops
            // this preset's checks.
            auto* parameter = processor.parameters.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;

            // A value off the parameter's step would come back snapped.
            EXPECT_EQ (processor.parameters.getRawParameterValue (id)->load(), value) << id;
        }

        EXPECT_EQ (processor.isGainMatchOn(), preset.gainMatch);
    }
}
