// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Writes next to the target and renames only once everything reached the
// disk, so a failed or stopped render never leaves a partial or corrupt file
// behind: the temporary file goes when this object does.
class SafeOutput
{
public:
    explicit SafeOutput (const juce::File& target);

    // The stream to write through. Whoever owns it may close it: a write that
    // fails, the last one at closing included, is remembered here.
    std::unique_ptr<juce::OutputStream> open();

    // Renames the finished file into place; throws if any write failed.
    void commit();

    // Throws why writing failed.
    [[noreturn]] void throwWriteError() const;

private:
    class Stream;

    juce::TemporaryFile temporary;
    juce::String writeError;
};
