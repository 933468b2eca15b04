// SPDX-License-Identifier: GPL-3.0-or-later
#include "SnapshotRequest.h"

#include "KelvoEngineProcessor.h"
#include "ParameterAssignment.h"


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
        else if (arg == "--set")
        {
            if (i + 1 >= args.size())
            {
                error = "--set needs ID=VALUE";
                return std::nullopt;
            }

            request.assignments.add (args[++i]);
        }
        else if (arg == "--activity" || arg == "--activity-demo")
        {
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

    return request;
}

juce::String SnapshotRequest::applyTo (KelvoEngineProcessor& processor) const
{
    return ParameterAssignment::applyAll (assignments, processor.parameters);
}
