// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopedHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Every test binary runs with a message thread (the parameter tree and the
// plug-in hosting need one) and a private HOME, so no test ever touches the
// real user's folders.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    const kelvo::test::ScopedHome home;
    const juce::ScopedJuceInitialiser_GUI juce;

    return RUN_ALL_TESTS();
}
