// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderOptions.h"

#include "FactoryPresetLibrary.h"

#include <filesystem>

namespace
{
// Relative paths resolve against the current working directory at parse time; an absolute path is
// kept as given.
juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// The same file on disk, whatever the names: symbolic and hard links, "..".
bool sameFile (const juce::File& a, const juce::File& b)
{
    // The error_code overload never throws. A file that does not exist yet, such as a new output,
    // gives false or an error, and either way counts as a different file.
    std::error_code error;
    return std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error)
           && ! error;
}

// Nothing kelvo-render writes may replace a file it reads.
void refuseOverwritingAnInput (const RenderOptions& options)
{
    // Each file the tool writes is paired with the phrase that names it in the error message.
    const std::pair<const juce::File*, const char*> written[] = { { &options.output, "the output" },
                                                                  { &options.plot, "the plot" },
                                                                  { &options.stateOut, "the saved state" } };
    const std::pair<const juce::File*, const char*> read[] = { { &options.input, "the input" },
                                                               { &options.stateIn, "the loaded state" } };

    // All three written files are checked against both read files, six pairs in all. An empty
    // juce::File means the option was not given, so that pair is skipped. A plot given the input's
    // path fails with, e.g., "the plot '/x/a.wav' is the input file; it would be overwritten".
    for (const auto& [out, outName] : written)
        for (const auto& [in, inName] : read)
            if (*out != juce::File() && *in != juce::File() && sameFile (*out, *in))
                throw UsageError (std::string (outName) + " '" + out->getFullPathName().toStdString() + "' is "
                                  + inName + " file; it would be overwritten");
}
} // namespace

const char* RenderOptions::usage()
{
    // Keep this text in step with the options parse accepts, and with maxBlockSize for the --block
    // range.
    return "usage: kelvo-render IN OUT [options]\n"
           "       kelvo-render --demo OUT [options]\n"
           "\n"
           "Runs audio through Kelvo Engine offline. IN is WAV, AIFF, FLAC or Ogg, mono or\n"
           "stereo, whatever its name; OUT is .wav (32-bit float) or .flac (24-bit) at the\n"
           "input's sample rate, and never the input itself.\n"
           "\n"
           "  --demo              render the built-in 8-second groove instead of IN\n"
           "  --set ID=VALUE      set a parameter in its own units, e.g. impact=60,\n"
           "                      inputGain=-3.5, range=150Hz, audition=Delta (repeatable)\n"
           "  --preset NAME       start from a factory preset (--state and --set override it)\n"
           "  --list-presets      print the factory presets' names and exit\n"
           "  --state FILE        load a saved plug-in state first (--set still applies)\n"
           "  --save-state FILE   write the plug-in state used for this render\n"
           "  --block N           host block size, 1 to 65536 (default 512)\n"
           "  --gain-match on|off the GAIN MATCH switch (default on)\n"
           "  --plot PNG          draw input, output and the low band's level change\n"
           "  -h, --help          show this help\n";
}

// Options and positional arguments may come in any order. Repeating a single-valued option keeps
// the last value, while each --set is added to assignments.
RenderOptions RenderOptions::parse (const juce::StringArray& args)
{
    RenderOptions options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Consumes the next argument and advances i, so the loop skips it. The next argument is
        // taken even if it starts with "-": "--plot --demo" writes the plot to a file named
        // "--demo".
        auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw UsageError (arg.toStdString() + " needs a value");
            return args[++i];
        };

        if (arg == "-h" || arg == "--help")
            options.help = true;
        else if (arg == "--list-presets")
            options.listPresets = true;
        else if (arg == "--preset")
        {
            // The preset is looked up as soon as it is named, so an unknown name fails before any
            // file is touched, and the message lists every valid name.
            const auto name = value();
            options.preset = FactoryPresetLibrary::find (name);
            if (options.preset == nullptr)
                throw UsageError ("unknown preset '" + name.toStdString() + "' (valid: "
                                  + FactoryPresetLibrary::names().joinIntoString (", ").toStdString() + ")");
        }
        else if (arg == "--demo")
            options.demo = true;
        else if (arg == "--set")
            options.assignments.add (value());
        else if (arg == "--state")
            options.stateIn = fileFromArgument (value());
        else if (arg == "--save-state")
            options.stateOut = fileFromArgument (value());
        else if (arg == "--plot")
            options.plot = fileFromArgument (value());
        else if (arg == "--block")
        {
            const auto text = value();
            // The digits-only check rejects text that getIntValue would partly accept, such as
            // "+5", "-1" or "512k". An empty value parses as 0 and fails the range check.
            options.blockSize = text.getIntValue();
            if (! text.containsOnly ("0123456789") || options.blockSize < 1 || options.blockSize > maxBlockSize)
                throw UsageError ("--block needs a whole number from 1 to " + std::to_string (maxBlockSize) + ", got '"
                                  + text.toStdString() + "'");
        }
        else if (arg == "--gain-match")
        {
            const auto text = value();
            if (text != "on" && text != "off")
                throw UsageError ("--gain-match takes on or off, got '" + text.toStdString() + "'");
            // gainMatch stays empty when --gain-match is absent, which keeps "not given" apart
            // from an explicit off.
            options.gainMatch = text == "on";
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
            throw UsageError ("unknown option " + arg.toStdString());
        else
            positional.add (arg);
    }

    // --help and --list-presets skip the file checks, so they work with no IN or OUT.
    if (options.help || options.listPresets)
        return options;

    // --demo takes only OUT; otherwise IN comes first and OUT second, so expected - 1 always picks
    // the last positional.
    const int expected = options.demo ? 1 : 2;
    if (positional.size() != expected)
        throw UsageError (options.demo ? "--demo takes one file to write: kelvo-render --demo OUT"
                                       : "expected an input and an output file: kelvo-render IN OUT");

    if (! options.demo)
        options.input = fileFromArgument (positional[0]);
    options.output = fileFromArgument (positional[expected - 1]);
    // This check runs only once every file is known, because --state, --save-state and --plot may
    // come before or after the positionals.
    refuseOverwritingAnInput (options);
    return options;
}
