// SPDX-License-Identifier: GPL-3.0-or-later
#include "SnapshotRequest.h"

#include "AppIcon.h"
#include "KelvoEngineProcessor.h"
#include "ParameterAssignment.h"

// Walks the arguments left to right, and an option that takes a value consumes the next argument
// by pre-incrementing i. The first problem sets error and returns at once. Repeated --overlay,
// --icon or --scale options are accepted, and the last value given wins.
std::optional<SnapshotRequest> SnapshotRequest::parse (const juce::StringArray& args, juce::String& error)
{
    SnapshotRequest request;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--overlay")
        {
            request.showOverlay = true;
        }
        else if (arg == "--icon")
        {
            // When --icon is the last argument, size is empty and fails the number test below.
            const auto size = i + 1 < args.size() ? args[++i] : juce::String();
            // At most four digits lets getIntValue run only on short strings before the range
            // test. Signs are rejected, and "0064" passes as 64.
            const bool isNumber = size.isNotEmpty() && size.length() <= 4 && size.containsOnly ("0123456789");
            if (! isNumber || size.getIntValue() < AppIcon::smallestSize || size.getIntValue() > AppIcon::largestSize)
            {
                error = "--icon needs a size in pixels from " + juce::String (AppIcon::smallestSize) + " to "
                        + juce::String (AppIcon::largestSize);
                return std::nullopt;
            }

            request.iconSize = size.getIntValue();
        }
        else if (arg == "--set")
        {
            if (i + 1 >= args.size())
            {
                error = "--set needs ID=VALUE";
                return std::nullopt;
            }

            // The text is stored unchecked. Its ID and value are checked only later, by applyTo.
            request.assignments.add (args[++i]);
        }
        else if (arg == "--scale")
        {
            // Signs and exponents are rejected. The negated range test also rejects NaN, and empty
            // text parses as 0 and fails it. For example, "4" passes and "4.01" fails.
            const auto text = i + 1 < args.size() ? args[++i].trim() : juce::String();
            const auto value = text.getFloatValue();
            if (! text.containsOnly ("0123456789.") || ! (value > 0.0f && value <= maxScale))
            {
                error = "--scale needs a number above 0 and up to " + juce::String (maxScale);
                return std::nullopt;
            }

            request.scale = value;
        }
        else if (arg == "--activity" || arg == "--activity-demo")
        {
            // runsAudio is already true after either option, so any second --activity or
            // --activity-demo is an error.
            if (request.runsAudio())
            {
                error = "only one of --activity and --activity-demo, once";
                return std::nullopt;
            }

            if (arg == "--activity-demo")
            {
                request.activityDemo = true;
            }
            else if (i + 1 >= args.size() || args[i + 1].isEmpty())
            {
                error = "--activity needs an audio file";
                return std::nullopt;
            }
            else
            {
                // A relative path is resolved against the current working directory at parse time.
                request.activityInput = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
            }
        }
        else if (arg.startsWith ("-"))
        {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        else if (request.output != juce::File())
        {
            error = "more than one output file: '" + arg + "'";
            return std::nullopt;
        }
        else
        {
            request.output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        }
    }

    if (request.output == juce::File())
    {
        error = "no output file given";
        return std::nullopt;
    }

    // Checked after the loop, so the order of the options does not matter. A --scale of exactly 1
    // counts as unchanged and is allowed.
    if (request.iconSize && (request.showOverlay || ! request.assignments.isEmpty() || request.scale != 1.0f || request.runsAudio()))
    {
        error = "--icon paints the icon alone: no --set, --overlay, --scale or --activity with it";
        return std::nullopt;
    }

    return request;
}

juce::String SnapshotRequest::applyTo (KelvoEngineProcessor& processor) const
{
    // The strings go to ParameterAssignment::applyAll in the order they were given.
    return ParameterAssignment::applyAll (assignments, processor.parameters);
}
