// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-render: runs audio files (or the built-in demo) offline through the
// real Kelvo Engine processor, in host-sized blocks.

#include "ChannelLayout.h"
#include "DemoSignal.h"
#include "FactoryPresetLibrary.h"
#include "InputReader.h"
#include "KelvoEngineProcessor.h"
#include "ParameterAssignment.h"
#include "ParameterLayout.h"
#include "RenderAnalysis.h"
#include "RenderOptions.h"
#include "SafeOutput.h"
#include "StopSignals.h"
#include "ToolError.h"
#include "WaveformPlot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{
constexpr double progressMinimumSeconds = 3.0;
constexpr int plotColumns = 1000;
// What shells report for a command that a signal ended.
constexpr int exitCodeAfterSignal = 128;

juce::String describe (const juce::File& f) { return "'" + f.getFullPathName() + "'"; }

// "2400 samples (0.05 s)", "1094918193 samples (6 h 20 min)".
std::string describeLength (juce::int64 frames, double sampleRate)
{
    // The h and min forms truncate to whole seconds. At 48000 Hz the second example is 22810 s:
    // 22810 / 3600 = 6 h, then 22810 / 60 = 380 and 380 % 60 = 20 min.
    const double seconds = static_cast<double> (frames) / sampleRate;
    const auto whole = static_cast<long long> (seconds);
    char duration[64];
    if (seconds < 60.0)
        std::snprintf (duration, sizeof (duration), "%.2f s", seconds);
    else if (seconds < 3600.0)
        std::snprintf (duration, sizeof (duration), "%lld min %lld s", whole / 60, whole % 60);
    else
        std::snprintf (duration, sizeof (duration), "%lld h %lld min", whole / 3600, whole / 60 % 60);
    return std::to_string (frames) + " samples (" + duration + ")";
}

//==============================================================================
// Where the audio comes from: a file, up to where its data ends, or the
// generated demo.
class Source
{
public:
    // The existence check comes first so a missing file gets its own message rather than the
    // format error.
    explicit Source (const juce::File& file) : name (file.getFileName())
    {
        if (! file.existsAsFile())
            throw ToolError ("cannot read " + describe (file).toStdString() + ": no such file");

        // Every registered format tries the content: the name's extension
        // (.oga, .wave, none) decides nothing.
        input = InputReader::open (file.createInputStream());
        if (input == nullptr)
            throw ToolError ("cannot read " + describe (file).toStdString()
                             + ": not a WAV, AIFF, FLAC or Ogg file, or damaged");

        // These are copied out of the reader so callers see the same fields for a file and for the
        // demo.
        sampleRate = input->sampleRate();
        numChannels = input->numChannels();
        claimedLength = input->claimedLength();
    }

    // The demo's whole length is its claimed length, and it never ends early.
    Source() : name ("the built-in demo"), demo (DemoSignal::generate())
    {
        sampleRate = DemoSignal::sampleRate;
        numChannels = demo.getNumChannels();
        claimedLength = demo.getNumSamples();
    }

    // Fills the start of buffer; returns how many samples it holds, 0 at the end.
    int read (juce::AudioBuffer<float>& buffer, int numSamples)
    {
        if (input != nullptr)
            return input->read (buffer, numSamples);

        // The demo is handed out from demoPosition on. On the last call n is what remains, and
        // after that it is 0.
        const auto n = static_cast<int> (std::min<juce::int64> (numSamples, claimedLength - demoPosition));
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, demo, ch, static_cast<int> (demoPosition), n);
        demoPosition += n;
        return n;
    }

    bool endedEarly() const noexcept { return input != nullptr && input->endedEarly(); }

    const juce::String name;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 claimedLength = 0; // what the file's header says

private:
    std::unique_ptr<InputReader> input;
    juce::AudioBuffer<float> demo;
    juce::int64 demoPosition = 0;
};

void writeBytes (const juce::File& target, const void* data, size_t size)
{
    // SafeOutput writes through open() and only commit() makes the file final. The stop check
    // between them keeps a stopped run from committing a state or plot file.
    SafeOutput out (target);
    out.open()->write (data, size);
    StopSignals::throwIfReceived();
    out.commit();
}

std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& target,
                                                       std::unique_ptr<juce::OutputStream> stream,
                                                       double sampleRate,
                                                       int numChannels)
{
    // The file name's extension alone chooses the format: .wav gives 32-bit float WAV, .flac gives
    // 24-bit FLAC, and anything else is refused before a writer exists.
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
    // When creation fails the stream is still owned by the unique_ptr. It is destroyed as the
    // exception leaves.
    if (writer == nullptr)
        throw ToolError ("cannot write " + describe (target).toStdString() + " at " + std::to_string (sampleRate)
                         + " Hz with " + std::to_string (bits) + " bits");

    stream.release(); // the writer owns it now
    return writer;
}

//==============================================================================
void loadState (KelvoEngineProcessor& processor, const juce::File& file)
{
    // The blob's size is cast to int for loadState.
    juce::MemoryBlock blob;
    if (! file.loadFileAsData (blob))
        throw ToolError ("cannot read state " + describe (file).toStdString());

    // A host is never told that a blob was foreign or damaged; the user is.
    if (! processor.loadState (blob.getData(), static_cast<int> (blob.getSize())))
        throw ToolError (describe (file).toStdString() + " is not a Kelvo Engine state");
}

// The order decides precedence. The preset is applied first, a state file then overrides it, and
// command-line assignments override both. A bad assignment becomes a UsageError and so exit code
// 2.
void configure (KelvoEngineProcessor& processor, const RenderOptions& options)
{
    if (options.preset != nullptr)
        FactoryPresetLibrary::apply (*options.preset, processor);

    if (options.stateIn != juce::File())
        loadState (processor, options.stateIn);

    if (const auto error = ParameterAssignment::applyAll (options.assignments, processor.parameters); error.isNotEmpty())
        throw UsageError (error.toStdString());

    // Gain match is set only when the option was given; otherwise the processor keeps what the
    // preset or state left.
    if (options.gainMatch.has_value())
        processor.setGainMatch (*options.gainMatch);
}

//==============================================================================
class ProgressBar
{
public:
    // The bar draws only when enabled. update still runs every block, but it prints only when the
    // whole percent changes, so a long render writes to stderr at most about 101 times.
    explicit ProgressBar (bool enabled) : shown (enabled) {}

    void update (double fraction)
    {
        const auto percent = static_cast<int> (fraction * 100.0);
        if (! shown || percent == lastPercent)
            return;

        lastPercent = percent;
        constexpr int width = 40;
        // The width is scaled from the whole percent. For example, 57 % fills 57 * 40 / 100 = 22
        // of the 40 cells.
        const int filled = percent * width / 100;
        std::fprintf (stderr, "\r  rendering [%s%s] %3d%%", std::string (static_cast<size_t> (filled), '#').c_str(),
                      std::string (static_cast<size_t> (width - filled), '.').c_str(), percent);
        std::fflush (stderr);
    }

    ~ProgressBar()
    {
        // The destructor blanks the line with spaces and returns the cursor, so the summary that
        // follows starts on a clean line.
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
    // The processor is configured before the source opens. A bad preset, state or assignment
    // therefore fails before any audio is read.
    configure (processor, options);

    auto source = options.demo ? Source() : Source (options.input);
    // The channel layout follows the source, and it is set before the state is saved or playback
    // is prepared.
    setChannelLayout (processor, source.numChannels);

    // The saved state is the configured one, written before any audio is processed.
    if (options.stateOut != juce::File())
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        writeBytes (options.stateOut, blob.getData(), blob.getSize());
    }

    SafeOutput output (options.output);
    // The writer streams into SafeOutput's open() stream. The final file appears only at commit
    // below.
    auto writer = createWriter (options.output, output.open(), source.sampleRate, source.numChannels);

    const int blockSize = options.blockSize;
    processor.prepareToPlay (source.sampleRate, blockSize);

    // The crossover is read once, after configure, so the analysis splits at the range the preset,
    // state or assignments left.
    const float crossover = processor.parameters.getRawParameterValue (ParameterLayout::IDs::range)->load();
    RenderAnalysis analysis (source.sampleRate, source.numChannels, crossover, plotColumns);
    LevelMeter inputMeter, outputMeter;

    // processBlock works in place on buffer. input keeps the unprocessed samples so the meters and
    // the analysis can compare before and after.
    juce::AudioBuffer<float> input (source.numChannels, blockSize);
    juce::AudioBuffer<float> buffer (source.numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::int64 rendered = 0;
    // The analysis' filters ring down into subnormal numbers wherever the
    // input falls silent, which costs the CPU twenty times the work; the
    // processor flushes them in its own block only.
    const juce::ScopedNoDenormals noDenormals;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    {
        // The bar is shown only when stderr is a terminal and the claimed length is over 3 s. At
        // 48000 Hz that means more than 144000 frames.
        ProgressBar progress (isatty (STDERR_FILENO)
                              && static_cast<double> (source.claimedLength) > progressMinimumSeconds * source.sampleRate);

        for (;;)
        {
            // A stop signal is checked once per block, before the next read.
            StopSignals::throwIfReceived();
            const int n = source.read (input, blockSize);
            if (n == 0)
                break;

            // The last block may be shorter. Shrinking buffer without reallocating makes the
            // processor and the writer see only the n real frames.
            buffer.setSize (source.numChannels, n, false, false, true);
            for (int ch = 0; ch < source.numChannels; ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, n);

            processor.processBlock (buffer, midi);

            inputMeter.add (input, n);
            outputMeter.add (buffer, n);
            analysis.add (input, buffer, n);
            // A failed write is reported through SafeOutput, which throws.
            if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
                output.throwWriteError();
            rendered += n;
            // Progress is measured against the claimed length. A file that ends early stops short
            // of 100 %.
            progress.update (static_cast<double> (rendered) / static_cast<double> (source.claimedLength));
        }
    }

    // The elapsed time covers only the block loop, not setup or the file's final flush.
    const double elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    writer.reset(); // flushes and closes the file before it is renamed
    // A stop that arrives during the flush still prevents the commit.
    StopSignals::throwIfReceived();
    output.commit();

    // This warning is printed only after the output has been committed, and it gives both lengths
    // in frames and time.
    if (source.endedEarly())
        std::fprintf (stderr, "kelvo-render: '%s' ends after %s, though its header claims %s; rendered what it holds\n",
                      source.name.toRawUTF8(), describeLength (rendered, source.sampleRate).c_str(),
                      describeLength (source.claimedLength, source.sampleRate).c_str());

    if (options.plot != juce::File())
    {
        const auto title = "Kelvo Engine: " + source.name + " -> " + options.output.getFileName();
        juce::MemoryOutputStream png;
        // The plot is drawn from the analysis collected during the loop and written through the
        // same commit path as the state.
        juce::PNGImageFormat().writeImageToStream (WaveformPlot::draw (analysis, title), png);
        writeBytes (options.plot, png.getData(), png.getDataSize());
    }

    const double seconds = static_cast<double> (rendered) / source.sampleRate;
    std::printf ("Rendered %s: %.2f s, %.0f Hz, %s, blocks of %d\n", source.name.toRawUTF8(), seconds,
                 source.sampleRate, source.numChannels == 1 ? "mono" : "stereo", blockSize);
    std::printf ("  input   peak %6.1f dBFS   RMS %6.1f dBFS\n", inputMeter.peakDb(), inputMeter.rmsDb());
    std::printf ("  output  peak %6.1f dBFS   RMS %6.1f dBFS\n", outputMeter.peakDb(), outputMeter.rmsDb());
    // Seconds rendered over seconds spent: 60 s of audio in 2 s prints 30x. A zero elapsed time
    // prints 0 instead of dividing.
    std::printf ("  time %.2f s (%.0fx real time)\n", elapsed, elapsed > 0.0 ? seconds / elapsed : 0.0);
    std::printf ("  audio: %s\n", options.output.getFullPathName().toRawUTF8());
    if (options.plot != juce::File())
        std::printf ("  plot:  %s\n", options.plot.getFullPathName().toRawUTF8());
    if (options.stateOut != juce::File())
        std::printf ("  state: %s\n", options.stateOut.getFullPathName().toRawUTF8());
    if (analysis.outputIsDigitalSilence())
    {
        // The cast gives null if the audition parameter is missing or is not a choice. The Delta
        // hint is then left out.
        const auto* audition = dynamic_cast<juce::AudioParameterChoice*> (
            processor.parameters.getParameter (ParameterLayout::IDs::audition));
        const bool delta = audition != nullptr && audition->getCurrentChoiceName() == "Delta";
        std::printf ("  note: the output is digital silence, every sample is zero%s\n",
                     delta ? " (Delta plays only what the plug-in changes, and these settings change nothing)" : "");
    }
    // A peak above 0 dBFS means some sample exceeded 1.0. The 32-bit float WAV keeps it, but
    // 24-bit FLAC cannot.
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
    // The signal handlers stay installed for the whole of main. Loops and commits poll them
    // through throwIfReceived.
    const StopSignals stopSignals;
    // A file-size limit (ulimit -f) would end the tool with SIGXFSZ and leave
    // its temporary file; ignored, the write fails and is reported like a
    // full disk.
    std::signal (SIGXFSZ, SIG_IGN);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Exit codes: 0 for success, help or the preset list; 2 for usage errors; 1 for any other
    // std::exception; 128 plus the signal number when stopped, for example 130 for SIGINT.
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
    catch (const StopSignals::Stopped& stop)
    {
        std::fprintf (stderr, "kelvo-render: stopped by %s; the unfinished output was removed\n",
                      StopSignals::name (stop.signal));
        return exitCodeAfterSignal + stop.signal;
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
