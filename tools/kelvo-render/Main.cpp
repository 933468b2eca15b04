// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-render: runs audio files (or the built-in demo) offline through the
// real Kelvo Engine processor, in host-sized blocks.

#include "FactoryPresetLibrary.h"
#include "KelvoEngineProcessor.h"
#include "ParameterAssignment.h"
#include "ParameterLayout.h"
#include "RenderAnalysis.h"
#include "RenderOptions.h"
#include "SourceAudio.h"
#include "WaveformPlot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <unistd.h>

namespace
{
constexpr double progressMinimumSeconds = 3.0;
constexpr int plotColumns = 1000;

struct ToolError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

juce::String describe (const juce::File& f) { return "'" + f.getFullPathName() + "'"; }

//==============================================================================
// Writes next to the target and renames only once everything succeeded, so a
// failed render never leaves a partial or corrupt file behind.
class SafeOutput
{
public:
    explicit SafeOutput (const juce::File& target) : temporary (target)
    {
        if (! target.getParentDirectory().isDirectory())
            throw ToolError ("cannot write " + describe (target).toStdString() + ": no such folder");
    }

    std::unique_ptr<juce::FileOutputStream> open() const
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (! stream->openedOk())
            throw ToolError ("cannot write " + describe (temporary.getTargetFile()).toStdString() + ": "
                             + stream->getStatus().getErrorMessage().toStdString());
        return stream;
    }

    void commit()
    {
        if (! temporary.overwriteTargetFileWithTemporary())
            throw ToolError ("cannot write " + describe (temporary.getTargetFile()).toStdString());
    }

private:
    juce::TemporaryFile temporary;
};

void writeBytes (const juce::File& target, const void* data, size_t size)
{
    SafeOutput out (target);
    {
        auto stream = out.open();
        if (! stream->write (data, size) || (stream->flush(), ! stream->getStatus().wasOk()))
            throw ToolError ("cannot write " + describe (target).toStdString());
    }
    out.commit();
}

std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& target,
                                                       std::unique_ptr<juce::FileOutputStream> stream,
                                                       double sampleRate,
                                                       int numChannels)
{
    std::unique_ptr<juce::AudioFormat> format;
    int bits = 0;

    if (target.hasFileExtension ("wav"))
    {
        format = std::make_unique<juce::WavAudioFormat>();
        bits = 32; // float: boosts above full scale survive
    }
    else if (target.hasFileExtension ("flac"))
    {
        format = std::make_unique<juce::FlacAudioFormat>();
        bits = 24;
    }
    else
    {
        throw ToolError ("cannot write " + describe (target).toStdString() + ": use a .wav or .flac file name");
    }

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numChannels), bits, {}, 0));
    if (writer == nullptr)
        throw ToolError ("cannot write " + describe (target).toStdString() + " at " + std::to_string (sampleRate)
                         + " Hz with " + std::to_string (bits) + " bits");

    stream.release(); // the writer owns it now
    return writer;
}

//==============================================================================
void loadState (KelvoEngineProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock blob;
    if (! file.loadFileAsData (blob))
        throw ToolError ("cannot read state " + describe (file).toStdString());

    // A host is never told that a blob was foreign or damaged; the user is.
    if (! processor.loadState (blob.getData(), static_cast<int> (blob.getSize())))
        throw ToolError (describe (file).toStdString() + " is not a Kelvo Engine state");
}

void configure (KelvoEngineProcessor& processor, const RenderOptions& options)
{
    if (options.preset != nullptr)
        FactoryPresetLibrary::apply (*options.preset, processor);

    if (options.stateIn != juce::File())
        loadState (processor, options.stateIn);

    if (const auto error = ParameterAssignment::applyAll (options.assignments, processor.parameters); error.isNotEmpty())
        throw UsageError (error.toStdString());

    if (options.gainMatch.has_value())
        processor.setGainMatch (*options.gainMatch);
}

//==============================================================================
class ProgressBar
{
public:
    explicit ProgressBar (bool enabled) : shown (enabled) {}

    void update (double fraction)
    {
        const auto percent = static_cast<int> (fraction * 100.0);
        if (! shown || percent == lastPercent)
            return;

        lastPercent = percent;
        constexpr int width = 40;
        const int filled = percent * width / 100;
        std::fprintf (stderr, "\r  rendering [%s%s] %3d%%", std::string (static_cast<size_t> (filled), '#').c_str(),
                      std::string (static_cast<size_t> (width - filled), '.').c_str(), percent);
        std::fflush (stderr);
    }

    ~ProgressBar()
    {
        if (shown)
            std::fprintf (stderr, "\r%60s\r", "");
    }

private:
    bool shown;
    int lastPercent = -1;
};

int render (const RenderOptions& options)
{
    KelvoEngineProcessor processor;
    configure (processor, options);

    auto source = options.demo ? SourceAudio() : SourceAudio (options.input);
    source.setChannelLayoutOf (processor);

    if (options.stateOut != juce::File())
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        writeBytes (options.stateOut, blob.getData(), blob.getSize());
    }

    SafeOutput output (options.output);
    auto writer = createWriter (options.output, output.open(), source.sampleRate, source.numChannels);

    const int blockSize = options.blockSize;
    processor.prepareToPlay (source.sampleRate, blockSize);

    const float crossover = processor.parameters.getRawParameterValue (ParameterLayout::IDs::range)->load();
    RenderAnalysis analysis (source.sampleRate, source.numChannels, source.length, crossover, plotColumns);
    LevelMeter inputMeter, outputMeter;
    ProgressBar progress (isatty (STDERR_FILENO)
                          && static_cast<double> (source.length) > progressMinimumSeconds * source.sampleRate);

    juce::AudioBuffer<float> input (source.numChannels, blockSize);
    juce::AudioBuffer<float> buffer (source.numChannels, blockSize);
    juce::MidiBuffer midi;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 position = 0; position < source.length; position += blockSize)
    {
        const auto n = static_cast<int> (std::min<juce::int64> (blockSize, source.length - position));
        input.setSize (source.numChannels, n, false, false, true);
        buffer.setSize (source.numChannels, n, false, false, true);
        source.read (input, position, n);
        buffer.makeCopyOf (input, true);

        processor.processBlock (buffer, midi);

        inputMeter.add (input, n);
        outputMeter.add (buffer, n);
        analysis.add (input, buffer, n);
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            throw ToolError ("cannot write " + describe (options.output).toStdString() + ": disk full?");
        progress.update (static_cast<double> (position + n) / static_cast<double> (source.length));
    }

    const double elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    writer.reset(); // flushes and closes the file before it is renamed
    output.commit();

    if (options.plot != juce::File())
    {
        const auto title = "Kelvo Engine: " + source.name + " -> " + options.output.getFileName();
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (WaveformPlot::draw (analysis, title), png);
        writeBytes (options.plot, png.getData(), png.getDataSize());
    }

    const double seconds = static_cast<double> (source.length) / source.sampleRate;
    std::printf ("Rendered %s: %.2f s, %.0f Hz, %s, blocks of %d\n", source.name.toRawUTF8(), seconds,
                 source.sampleRate, source.numChannels == 1 ? "mono" : "stereo", blockSize);
    std::printf ("  input   peak %6.1f dBFS   RMS %6.1f dBFS\n", inputMeter.peakDb(), inputMeter.rmsDb());
    std::printf ("  output  peak %6.1f dBFS   RMS %6.1f dBFS\n", outputMeter.peakDb(), outputMeter.rmsDb());
    std::printf ("  time %.2f s (%.0fx real time)\n", elapsed, elapsed > 0.0 ? seconds / elapsed : 0.0);
    std::printf ("  audio: %s\n", options.output.getFullPathName().toRawUTF8());
    if (options.plot != juce::File())
        std::printf ("  plot:  %s\n", options.plot.getFullPathName().toRawUTF8());
    if (options.stateOut != juce::File())
        std::printf ("  state: %s\n", options.stateOut.getFullPathName().toRawUTF8());
    if (analysis.outputIsDigitalSilence())
    {
        const auto* audition = dynamic_cast<juce::AudioParameterChoice*> (
            processor.parameters.getParameter (ParameterLayout::IDs::audition));
        const bool delta = audition != nullptr && audition->getCurrentChoiceName() == "Delta";
        std::printf ("  note: the output is digital silence, every sample is zero%s\n",
                     delta ? " (Delta plays only what the plug-in changes, and these settings change nothing)" : "");
    }
    if (options.output.hasFileExtension ("flac") && outputMeter.peakDb() > 0.0f)
        std::printf ("  note: the output peaks above full scale and is clipped in FLAC; use .wav to keep it\n");

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // The parameter tree runs a timer and the plot draws text: both want the
    // message manager.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        const auto options = RenderOptions::parse (args);
        if (options.help)
        {
            std::fputs (RenderOptions::usage(), stdout);
            return 0;
        }
        if (options.listPresets)
        {
            for (const auto& name : FactoryPresetLibrary::names())
                std::printf ("%s\n", name.toRawUTF8());
            return 0;
        }
        return render (options);
    }
    catch (const UsageError& e)
    {
        std::fprintf (stderr, "kelvo-render: %s (see kelvo-render --help)\n", e.what());
        return 2;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "kelvo-render: %s\n", e.what());
        return 1;
    }
}
