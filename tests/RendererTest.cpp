// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-render, run as a user would run it: a child process with arguments.

#include "support/ProcessorFixture.h"
#include "support/ScopedHome.h"
#include "support/TestSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace kelvo::test;

namespace
{
// An hour at 48 kHz: far more work than stopping it takes.
constexpr juce::int64 longRenderFrames = 60 * 60 * 48000;
// Far less room than the hour's render would write: a tool that rendered on
// after a signal came would fail for want of room instead of stopping.
constexpr int longRenderRoomKb = 256 * 1024;

struct Result
{
    int exitCode;        // -1 when the tool did not exit by itself
    juce::String output; // stdout and stderr together
};

// What a run meets from outside: a signal, sent once its temporary output has
// appeared in `folder`, or a limit on the size of every file it writes, set
// as `ulimit -f` sets it, with SIGXFSZ ignored so that a write beyond it fails.
struct Trouble
{
    int signal = 0;
    juce::File folder;
    int fileSizeLimitKb = 0;
};

// POSIX shells count `ulimit -f` in blocks of 512 bytes.
constexpr int ulimitBlocksPerKb = 2;

// Within a little of the colour: the plot's edges are anti-aliased.
bool looksLike (juce::Colour pixel, juce::Colour colour)
{
    constexpr int tolerance = 24;
    return std::abs (pixel.getRed() - colour.getRed()) < tolerance && std::abs (pixel.getGreen() - colour.getGreen()) < tolerance
           && std::abs (pixel.getBlue() - colour.getBlue()) < tolerance;
}

bool holdsATemporaryFile (const juce::File& folder)
{
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
        if (f.getFileName().contains ("_temp"))
            return true;
    return false;
}

// Runs the tool as a child process and waits for it. Whatever the calling test
// expects, a tool that dies by a signal or does not finish within a minute
// fails it: a crash after the output was written must not pass.
Result run (const juce::StringArray& args, const Trouble& trouble = {})
{
    std::vector<std::string> strings;
    if (trouble.fileSizeLimitKb > 0)
        strings = { "/bin/sh", "-c", "ulimit -f \"$1\" && trap '' XFSZ && shift && exec \"$@\"", "sh",
                    std::to_string (trouble.fileSizeLimitKb * ulimitBlocksPerKb) };
    strings.push_back (KELVO_RENDER);
    for (const auto& a : args)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    int ends[2];
    if (pipe (ends) != 0)
        throw std::runtime_error ("cannot create a pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addclose (&actions, ends[0]);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose (&actions, ends[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    close (ends[1]);

    if (spawned != 0)
    {
        close (ends[0]);
        throw std::runtime_error ("cannot start kelvo-render");
    }

    // The output until the tool closes it (it has finished), or the deadline.
    // A signal to send waits, looking now and then, for the output to appear.
    juce::MemoryOutputStream output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    const auto lookAgain = std::chrono::milliseconds (10);
    bool signalSent = trouble.signal == 0;
    bool finished = false;
    for (;;)
    {
        if (! signalSent && holdsATemporaryFile (trouble.folder))
            signalSent = kill (pid, trouble.signal) == 0;

        auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (! signalSent)
            left = std::min (left, lookAgain);
        pollfd readable { ends[0], POLLIN, 0 };
        const int ready = left.count() > 0 ? poll (&readable, 1, static_cast<int> (left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && ! signalSent && std::chrono::steady_clock::now() < deadline)
            continue;
        if (ready <= 0)
            break;

        char chunk[4096];
        const auto n = read (ends[0], chunk, sizeof (chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            finished = n == 0;
            break;
        }
        output.write (chunk, static_cast<size_t> (n));
    }
    close (ends[0]);

    if (! finished)
        kill (pid, SIGKILL);
    if (! signalSent)
        ADD_FAILURE() << "no temporary output appeared to send " << strsignal (trouble.signal) << " on";

    int status = 0;
    while (waitpid (pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error ("cannot wait for kelvo-render");

    const auto text = output.toUTF8();
    if (! finished)
        ADD_FAILURE() << "kelvo-render did not finish within a minute\n" << text;
    else if (WIFSIGNALED (status))
        ADD_FAILURE() << "kelvo-render died by signal " << WTERMSIG (status) << " (" << strsignal (WTERMSIG (status))
                      << ")\n" << text;

    return { WIFEXITED (status) ? WEXITSTATUS (status) : -1, text };
}

class Renderer : public testing::Test
{
protected:
    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    void writeWav (const char* name, const juce::AudioBuffer<float>& audio, double rate = 48000.0) const
    {
        auto stream = std::make_unique<juce::FileOutputStream> (folder.getChildFile (name));
        ASSERT_TRUE (stream->openedOk());
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), rate, static_cast<unsigned int> (audio.getNumChannels()), 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
    }

    // The header of WAV file `name` claims `claimed` frames; the file holds
    // `held` of them (sparse zeros where it grows).
    void setWavLength (const char* name, juce::int64 claimed, juce::int64 held) const
    {
        const auto file = folder.getChildFile (name);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const auto* data = static_cast<const uint8_t*> (bytes.getData());
        const auto le32 = [data] (size_t at) { return juce::ByteOrder::littleEndianInt (data + at); };

        size_t chunk = 12, blockAlign = 0;
        while (chunk + 8 <= bytes.getSize() && std::memcmp (data + chunk, "data", 4) != 0)
        {
            if (std::memcmp (data + chunk, "fmt ", 4) == 0)
                blockAlign = juce::ByteOrder::littleEndianShort (data + chunk + 20);
            chunk += 8 + le32 (chunk + 4) + (le32 (chunk + 4) & 1);
        }
        ASSERT_LT (chunk + 8, bytes.getSize()) << "a data chunk";
        ASSERT_GT (blockAlign, 0u);

        const auto size = juce::ByteOrder::swapIfBigEndian (static_cast<uint32_t> (claimed * static_cast<juce::int64> (blockAlign)));
        bytes.copyFrom (&size, static_cast<int> (chunk + 4), sizeof (size));
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        std::filesystem::resize_file (file.getFullPathName().toStdString(),
                                      chunk + 8 + static_cast<uintmax_t> (held) * blockAlign);
    }

    // The STREAMINFO of FLAC file `name` claims `claimed` frames.
    void setFlacClaim (const char* name, juce::int64 claimed) const
    {
        const auto file = folder.getChildFile (name);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        auto* data = static_cast<uint8_t*> (bytes.getData());
        ASSERT_EQ (std::memcmp (data, "fLaC", 4), 0);

        // 36 bits after rate, channels and bits per sample: the low half of
        // byte 21 of the file, then bytes 22 to 25.
        constexpr size_t totalSamples = 21;
        data[totalSamples] = static_cast<uint8_t> ((data[totalSamples] & 0xf0) | ((claimed >> 32) & 0x0f));
        for (size_t i = 0; i < 4; ++i)
            data[totalSamples + 1 + i] = static_cast<uint8_t> (claimed >> (24 - 8 * i));
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    std::unique_ptr<juce::AudioFormatReader> read (const char* name) const
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (folder.getChildFile (name)));
    }

    // Names in the folder, so a test can see that nothing was left behind.
    juce::StringArray contents() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    ScopedHome home; // a fresh temporary folder
    const juce::File& folder = home.path();
};
} // namespace

TEST_F (Renderer, DemoRendersWithAPlot)
{
    const auto result = run ({ "--demo", path ("demo.wav"), "--plot", path ("demo.png"), "--set", "impact=60" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto reader = read ("demo.wav");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 8 * 48000);
    EXPECT_TRUE (reader->usesFloatingPointData);

    const auto plot = juce::ImageFileFormat::loadFrom (folder.getChildFile ("demo.png"));
    EXPECT_EQ (plot.getWidth(), 1200);
    EXPECT_EQ (plot.getHeight(), 720);

    for (const char* expected : { "input   peak", "output  peak", "real time", "demo.png" })
        EXPECT_TRUE (result.output.contains (expected)) << expected << "\n" << result.output;
}

TEST_F (Renderer, SavedStateReproducesTheRenderBitForBit)
{
    const auto first = run ({ "--demo", path ("a.wav"), "--set", "impact=60", "--set", "tone=-40 %",
                              "--set", "range=150Hz", "--set", "audition=delta", "--save-state", path ("kelvo.state") });
    ASSERT_EQ (first.exitCode, 0) << first.output;

    const auto second = run ({ "--demo", path ("b.wav"), "--state", path ("kelvo.state") });
    ASSERT_EQ (second.exitCode, 0) << second.output;

    const auto a = folder.getChildFile ("a.wav"), b = folder.getChildFile ("b.wav");
    EXPECT_TRUE (a.hasIdenticalContentTo (b));

    run ({ "--demo", path ("c.wav") });
    EXPECT_FALSE (a.hasIdenticalContentTo (folder.getChildFile ("c.wav"))) << "the settings did change the sound";
}

TEST_F (Renderer, TheGainMatchSwitchTravelsWithTheSavedStateAndTheCommandLineWins)
{
    const auto off = run ({ "--demo", path ("off.wav"), "--set", "impact=60", "--gain-match", "off",
                            "--save-state", path ("off.state") });
    ASSERT_EQ (off.exitCode, 0) << off.output;

    const auto recalled = run ({ "--demo", path ("recalled.wav"), "--state", path ("off.state") });
    ASSERT_EQ (recalled.exitCode, 0) << recalled.output;
    EXPECT_TRUE (folder.getChildFile ("off.wav").hasIdenticalContentTo (folder.getChildFile ("recalled.wav")));

    const auto overridden = run ({ "--demo", path ("on.wav"), "--state", path ("off.state"), "--gain-match", "on" });
    ASSERT_EQ (overridden.exitCode, 0) << overridden.output;
    const auto fresh = run ({ "--demo", path ("fresh.wav"), "--set", "impact=60" });
    ASSERT_EQ (fresh.exitCode, 0) << fresh.output;
    EXPECT_TRUE (folder.getChildFile ("on.wav").hasIdenticalContentTo (folder.getChildFile ("fresh.wav")));
    EXPECT_FALSE (folder.getChildFile ("on.wav").hasIdenticalContentTo (folder.getChildFile ("off.wav")))
        << "the correction did change the level";
}

TEST_F (Renderer, APresetRendersAsItsValuesGivenOneByOne)
{
    const auto list = run ({ "--list-presets" });
    ASSERT_EQ (list.exitCode, 0) << list.output;
    EXPECT_EQ (juce::StringArray::fromLines (list.output.trimEnd()), juce::StringArray ({ "Kick Punch", "Kick Tail Tamer",
        "Tight Bass", "Soft Bass Attack", "Drum Bus Thump", "Long 808" }));

    // Drum Bus Thump also turns GAIN MATCH off; the name is matched in any case.
    const auto preset = run ({ "--demo", path ("preset.wav"), "--preset", "drum BUS thump" });
    ASSERT_EQ (preset.exitCode, 0) << preset.output;
    const auto bySet = run ({ "--demo", path ("set.wav"), "--set", "mix=70", "--set", "impact=45", "--set", "tone=15",
                              "--set", "range=140", "--set", "impactFreq=65", "--set", "toneFreq=90", "--gain-match", "off" });
    ASSERT_EQ (bySet.exitCode, 0) << bySet.output;
    EXPECT_TRUE (folder.getChildFile ("preset.wav").hasIdenticalContentTo (folder.getChildFile ("set.wav")));

    // --set given with it overrides the preset's value.
    const auto overridden = run ({ "--demo", path ("over.wav"), "--preset", "Drum Bus Thump", "--set", "mix=100" });
    ASSERT_EQ (overridden.exitCode, 0) << overridden.output;
    const auto bySetFull = run ({ "--demo", path ("setfull.wav"), "--set", "impact=45", "--set", "tone=15",
                                  "--set", "range=140", "--set", "impactFreq=65", "--set", "toneFreq=90", "--gain-match", "off" });
    ASSERT_EQ (bySetFull.exitCode, 0) << bySetFull.output;
    EXPECT_TRUE (folder.getChildFile ("over.wav").hasIdenticalContentTo (folder.getChildFile ("setfull.wav")));
}

TEST_F (Renderer, MonoFlacInKeepsRateAndChannels)
{
    auto mono = kickAndBass (44100.0, 1.0, 1);
    writeWav ("mono.wav", mono, 44100.0);

    const auto result = run ({ path ("mono.wav"), path ("out.flac"), "--block", "100" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto reader = read ("out.flac");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, 44100);
}

// Inputs are recognised by their content, not by their name. One whose header
// claims far more than the file holds (a damaged header, a truncated
// download) renders what it holds and says so, instead of hours of silence.
TEST_F (Renderer, InputsRenderWhateverTheirNameAsFarAsTheirDataGoes)
{
    const juce::Colour inputWaveform { 0xff4bb8e0 };
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    // What the header is made to claim afterwards: 0 leaves it as written.
    struct Case { const char* name; juce::AudioFormat& format; int bits; int channels; double rate; juce::int64 claim = 0; };
    const Case cases[] = {
        { "in.wav", wav, 24, 2, 48000.0 },
        { "in.aiff", aiff, 16, 1, 44100.0 },
        { "in.flac", flac, 24, 2, 48000.0 },
        { "in.ogg", ogg, 16, 2, 48000.0 },
        { "in.oga", ogg, 16, 1, 44100.0 },
        { "take", wav, 16, 2, 96000.0 },
        { "aiff.wav", aiff, 24, 2, 48000.0 },
        { "damaged.flac", flac, 24, 2, 48000.0, 1094918193 },
        { "unfinished.wav", wav, 16, 2, 44100.0, 1000000000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto audio = kickAndBass (c.rate, 0.5, c.channels);
        {
            auto stream = std::make_unique<juce::FileOutputStream> (folder.getChildFile (c.name));
            ASSERT_TRUE (stream->openedOk());
            std::unique_ptr<juce::AudioFormatWriter> writer (c.format.createWriterFor (
                stream.get(), c.rate, static_cast<unsigned int> (c.channels), c.bits, {}, 0));
            ASSERT_NE (writer, nullptr);
            stream.release();
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
        }
        if (c.claim > 0)
        {
            if (&c.format == &flac)
                setFlacClaim (c.name, c.claim);
            else
                setWavLength (c.name, c.claim, audio.getNumSamples());
            ASSERT_EQ (read (c.name)->lengthInSamples, c.claim);
        }

        const auto result = run ({ path (c.name), path ("out.wav"), "--plot", path ("out.png") });
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto reader = read ("out.wav");
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ (reader->numChannels, static_cast<unsigned int> (c.channels));
        EXPECT_EQ (reader->lengthInSamples, audio.getNumSamples()) << "everything the file holds, and no more";

        const auto claimText = "ends after " + juce::String (audio.getNumSamples()) + " samples";
        EXPECT_EQ (result.output.contains (claimText), c.claim > 0) << result.output;
        EXPECT_EQ (result.output.contains ("header claims " + juce::String (c.claim) + " samples"), c.claim > 0)
            << result.output;

        // The plot's input waveform reaches its right end, whatever the
        // header claimed: the last 70 pixels of the input panel show the
        // bass, more than the one-pixel line of empty columns.
        const auto plot = juce::ImageFileFormat::loadFrom (folder.getChildFile ("out.png"));
        ASSERT_TRUE (plot.isValid());
        int drawn = 0;
        for (int y = 60; y < 250; ++y)
            for (int x = 1100; x < 1170; ++x)
                drawn += looksLike (plot.getPixelAt (x, y), inputWaveform);
        EXPECT_GT (drawn, 70 * 2);
    }
}

// A render whose output is all zeros says so, and its plot shades the change
// panel instead of drawing a change pinned at the bottom of the scale. The
// README's Delta example is not silent.
TEST_F (Renderer, DigitalSilenceIsSaidAndShownAsSuch)
{
    const juce::Colour changeLine { 0xffcc5670 }, silenceShade { 0xff2c3440 };
    struct Case { const char* name; juce::StringArray settings; bool silent; };
    const Case cases[] = {
        { "Delta with nothing changed", { "--set", "audition=Delta" }, true },
        { "the README's Delta example", { "--set", "impact=60", "--set", "tone=-30", "--set", "audition=Delta" }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray args { "--demo", path ("out.wav"), "--plot", path ("out.png") };
        args.addArray (c.settings);
        const auto result = run (args);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (result.output.contains ("digital silence"), c.silent) << result.output;

        // The change panel: below the two waveforms, above the time axis.
        const auto plot = juce::ImageFileFormat::loadFrom (folder.getChildFile ("out.png"));
        ASSERT_TRUE (plot.isValid());
        int line = 0, shade = 0, area = 0;
        for (int y = 510; y < 675; ++y)
            for (int x = 70; x < 1170; ++x, ++area)
            {
                const auto pixel = plot.getPixelAt (x, y);
                line += looksLike (pixel, changeLine);
                shade += pixel == silenceShade;
            }

        if (c.silent)
        {
            EXPECT_EQ (line, 0) << "no change line";
            EXPECT_GT (shade, area * 9 / 10) << "the panel shaded as silent";
        }
        else
        {
            EXPECT_GT (line, 1000) << "a change line";
            EXPECT_EQ (shade, 0);
        }
    }
}

TEST_F (Renderer, BadInputFailsClearlyAndWritesNothing)
{
    writeWav ("in.wav", kickAndBass (48000.0, 0.2));
    // An hour, nearly all of it sparse zeros: a render long enough to be
    // stopped half-way, which takes no room on disk.
    writeWav ("long.wav", kickAndBass (48000.0, 0.2));
    setWavLength ("long.wav", longRenderFrames, longRenderFrames);
    writeWav ("three.wav", whiteNoise (48000.0, 0.1, 3));
    folder.getChildFile ("text.wav").replaceWithText ("this is not audio");
    folder.getChildFile ("bad.state").replaceWithText ("not a state");
    // A state blob whose text gives one attribute twice: well framed, but damaged.
    const auto damaged = blobFromXml (R"(<Parameters><PARAM id="impact" value="50" value="60"/></Parameters>)");
    folder.getChildFile ("damaged.state").replaceWithData (damaged.getData(), damaged.getSize());
    // Other names of the input: it must never be written over.
    folder.getChildFile ("in.wav").createSymbolicLink (folder.getChildFile ("symlink.wav"), true);
    std::filesystem::create_hard_link (path ("in.wav").toStdString(), path ("hardlink.wav").toStdString());
    folder.getChildFile ("sub").createDirectory();
    const auto before = contents();

    const juce::StringArray longRender { path ("long.wav"), path ("out.wav"), "--set", "impact=60" };
    struct Case { const char* name; juce::StringArray args; juce::String message; int exitCode; Trouble trouble = {}; };
    const Case cases[] = {
        { "unknown parameter", { path ("in.wav"), path ("out.wav"), "--set", "punch=3" }, "unknown parameter 'punch' (valid: inputGain, outputGain, mix", 2 },
        { "out of range", { path ("in.wav"), path ("out.wav"), "--set", "impact=300" }, "out of range (-100 to 100 %)", 2 },
        { "not a number", { path ("in.wav"), path ("out.wav"), "--set", "focus=lots" }, "focus needs a number", 2 },
        { "unknown choice", { path ("in.wav"), path ("out.wav"), "--set", "audition=Loud" }, "must be one of Full, Impact, Tone, Delta", 2 },
        { "missing input", { path ("nothing.wav"), path ("out.wav") }, "no such file", 1 },
        { "unreadable input", { path ("text.wav"), path ("out.wav") }, "not a WAV, AIFF, FLAC or Ogg file", 1 },
        { "three channels", { path ("three.wav"), path ("out.wav") }, "has 3 channels", 1 },
        { "no such output folder", { path ("in.wav"), path ("missing/out.wav") }, "no such folder", 1 },
        { "unsupported output type", { path ("in.wav"), path ("out.mp3") }, "use a .wav or .flac", 1 },
        { "output is a folder", { path ("in.wav"), folder.getFullPathName() }, "cannot write", 1 },
        { "not a state file", { path ("in.wav"), path ("out.wav"), "--state", path ("bad.state") }, "is not a Kelvo Engine state", 1 },
        { "damaged state file", { path ("in.wav"), path ("out.wav"), "--state", path ("damaged.state") }, "is not a Kelvo Engine state", 1 },
        { "block size", { path ("in.wav"), path ("out.wav"), "--block", "0" }, "--block needs a whole number", 2 },
        { "gain match switch", { path ("in.wav"), path ("out.wav"), "--gain-match", "maybe" }, "--gain-match takes on or off", 2 },
        { "unknown preset", { path ("in.wav"), path ("out.wav"), "--preset", "Loud Kick" }, "unknown preset 'Loud Kick' (valid: Kick Punch, ", 2 },
        { "missing output", { path ("in.wav") }, "expected an input and an output file", 2 },
        { "unknown option", { path ("in.wav"), path ("out.wav"), "--loud" }, "unknown option --loud", 2 },
        { "output is the input", { path ("in.wav"), path ("in.wav") }, "is the input file", 2 },
        { "output is a symbolic link to the input", { path ("in.wav"), path ("symlink.wav") }, "is the input file", 2 },
        { "output is a hard link to the input", { path ("in.wav"), path ("hardlink.wav") }, "is the input file", 2 },
        { "output is the input through ..", { path ("in.wav"), path ("sub") + "/../in.wav" }, "is the input file", 2 },
        { "plot over the input", { path ("in.wav"), path ("out.wav"), "--plot", path ("symlink.wav") }, "is the input file", 2 },
        { "stopped by SIGINT", longRender, "stopped by SIGINT; the unfinished output was removed", 128 + SIGINT,
          { SIGINT, folder, longRenderRoomKb } },
        { "stopped by SIGTERM", longRender, "stopped by SIGTERM; the unfinished output was removed", 128 + SIGTERM,
          { SIGTERM, folder, longRenderRoomKb } },
        { "no room for the output", { path ("in.wav"), path ("out.wav") }, "cannot write '" + path ("out.wav") + "': ", 1, { 0, {}, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = run (c.args, c.trouble);
        EXPECT_EQ (result.exitCode, c.exitCode);
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << "one line: " << result.output;
        EXPECT_EQ (contents(), before) << "nothing written, nothing left behind";
    }
}

TEST_F (Renderer, FailedRenderLeavesAnExistingOutputAlone)
{
    // The output is opened before its type is refused: the failure comes
    // after the tool has started to write.
    writeWav ("in.wav", kickAndBass (48000.0, 0.2));
    const auto out = folder.getChildFile ("out.mp3");
    out.replaceWithText ("an earlier render");
    const auto before = contents();

    const auto result = run ({ path ("in.wav"), out.getFullPathName() });

    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.output.contains ("use a .wav or .flac")) << result.output;
    EXPECT_EQ (out.loadFileAsString(), "an earlier render");
    EXPECT_EQ (contents(), before) << "nothing left behind";
}

TEST_F (Renderer, HelpDescribesTheOptions)
{
    const auto result = run ({ "--help" });
    EXPECT_EQ (result.exitCode, 0);
    for (const char* option : { "--demo", "--set ID=VALUE", "--state", "--save-state", "--block", "--gain-match", "--plot" })
        EXPECT_TRUE (result.output.contains (option)) << option;
}
